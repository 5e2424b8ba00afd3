#pragma once

#include <cstddef>
#include <cstdint>

namespace atat {

// Longest folded sequence of one code point (the ffi and ffl ligatures).
constexpr size_t kMaxFoldLength = 3;

// Full Unicode case folding of one code point: writes its one to three folded code points to
// output and returns how many. Code points outside the folded Latin, numeral, circled-letter,
// ligature and fullwidth blocks fold to themselves.
size_t unicodeCaseFold(uint32_t codePoint, uint32_t output[kMaxFoldLength]);

}  // namespace atat
