#pragma once

#include <cstddef>
#include <string>

// Text rules of option strings and their DriverSetup part. Keywords and delimiters are found
// byte by byte after tolower, so positions in the lowered text are positions in the original.
namespace kzslid {

// The characters trimmed from both ends of every text.
inline constexpr char kSetupBlanks[] = " \t\r\n";

std::string trimSetupText(const std::string& text);

// Position of the first occurrence of the lower-case `word` ignoring case, or npos.
size_t findCaseless(const std::string& text, const char* word, size_t from = 0);

// The DriverSetup part of an option string: the whole trimmed string when it holds no "=",
// else the text after the first "DriverSetup" and the "=" behind it, up to the next ",".
// False, with out untouched, when there is none.
bool findDriverSetup(const std::string& optionString, std::string& out);

// Takes a "Language" entry that starts an entry of the DriverSetup part out of the option
// string: its trimmed value into language, the trimmed option string without the entry into
// rest. False, with both untouched, when there is no such entry.
bool splitLanguage(const std::string& optionString, std::string& language, std::string& rest);

}  // namespace kzslid
