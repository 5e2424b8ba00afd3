#pragma once

#include <cstddef>

namespace kz {
namespace vbt {

// Converts the bytes [begin, end) from the character set `fromName` ("" is the process
// locale's) to `toName` ("wchar_t" for wide characters), writing 32-bit units into
// [outBegin, outEnd). A byte that cannot be converted becomes one "?" unit and is skipped; the
// conversion stops when the input or the output is used up. Returns the units written; an
// unknown character set throws InvalidLocale.
size_t IConv(const char* begin, const char* end, const char* fromName, wchar_t* outBegin,
             wchar_t* outEnd, const char* toName);

}  // namespace vbt
}  // namespace kz
