#pragma once

#include <cstdint>
#include <string>

namespace kzswitchhx6 {

// Outcome of one UTF-8 decoding step.
enum class Utf8Step : int32_t {
    Ok = 0,
    AtEnd = 1,
    BadLeadByte = 2,
    BadContinuation = 3,
    Overlong = 4,
    OutOfRange = 5,
};

// Decodes one sequence at cursor (before end) into codePoint and moves the cursor past it; on
// any error the cursor stays.
Utf8Step utf8DecodeStep(const char*& cursor, const char* end, uint32_t* codePoint);

// UTF-8 to the process's locale encoding. A null or empty text is no error and leaves out;
// 7-bit text is copied. Otherwise invalid UTF-8 gives -52027, asciiOnly -52002, a character the
// locale cannot represent -52027, a shortage of memory -52000; out changes only on success.
int32_t utf8ToLocale(const char* text, int32_t asciiOnly, std::string& out);

}  // namespace kzswitchhx6
