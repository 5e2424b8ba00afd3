#pragma once

#include <string>

namespace sysapix {

// Texts cross the service's interfaces as 32-bit wide strings.
std::wstring utf8ToWideString(const std::string& text);
// A null text gives "".
std::string wideToUtf8(const wchar_t* text);

}  // namespace sysapix
