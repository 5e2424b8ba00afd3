#pragma once

#include <cstdint>

namespace nKZVOLD000 {

// Room formatUnsigned needs at most: "2#", 64 binary digits and the NUL.
inline constexpr uint64_t kFormatUnsignedSize = 67;

// Writes value in base: base 16 with "0x", base 10 bare, any other base as "<base>#"; digits
// 0-9 then A-Z, most significant first, "0" for zero. Bases outside 2..36 get the prefix
// only. Returns the position of the terminating NUL.
char* formatUnsigned(char* out, uint64_t value, uint64_t base);

// Skips white space and a "0x"/"0X" (whatever the base), then accumulates decimal digits, and in
// base 16 also a-f/A-F, up to the first other character. No overflow check; null gives 0.
uint64_t parseUnsigned(const char* text, uint64_t base);

}  // namespace nKZVOLD000
