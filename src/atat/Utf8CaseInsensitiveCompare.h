#pragma once

#include <cstdint>

namespace atat {

// Decodes the code point at *cursor (which must lie before end) and moves *cursor past the bytes
// used. Continuation bytes are taken as they are (overlong forms and surrogates decode like any
// other). A byte that cannot start a sequence, and a lead byte whose sequence would run past end,
// stands for the code point of its own value and uses one byte, so invalid or cut text still
// compares consistently and nothing beyond end is read.
uint32_t decodeUtf8CodePoint(const char** cursor, const char* end);

// Three-way comparison (-1, 0, 1) of two half-open UTF-8 byte ranges after full case folding:
// the lexicographic order of the folded code-point sequences, a proper prefix being smaller.
// NUL bytes have no special meaning. Neither fails nor allocates.
int32_t utf8CaseInsensitiveCompare(const char* lhsBegin, const char* lhsEnd, const char* rhsBegin,
                                   const char* rhsEnd);

}  // namespace atat
