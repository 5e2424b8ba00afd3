#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "sass/switchstate/ConnectionState.h"

namespace sass {

// Calls found(index) for the cells of a connection-state row that hold any of bits, in increasing
// index order, until found returns true; says whether it did. Most cells hold 0 or only the
// directly-connectable bit, so blocks of sixteen cells (eight without SSE2) are passed over at
// once.
template <typename Found>
bool findCellsWithBits(const ConnectionState* cells, size_t count, uint8_t bits, Found found) {
    static_assert(sizeof(ConnectionState) == 1, "one byte per cell");
    const auto* bytes = reinterpret_cast<const unsigned char*>(cells);
    size_t index = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(bits));
    const __m128i zero = _mm_setzero_si128();
    for (; index + sizeof(__m128i) <= count; index += sizeof(__m128i)) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + index));
        // One bit per cell that holds none of the bits.
        const auto empty = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(block, wanted), zero)));
        for (unsigned hits = ~empty & 0xFFFFU; hits != 0; hits &= hits - 1) {
            if (found(index + static_cast<size_t>(__builtin_ctz(hits)))) {
                return true;
            }
        }
    }
#endif
    const uint64_t wordBits = 0x0101010101010101ULL * bits;
    for (; index + sizeof(uint64_t) <= count; index += sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + index, sizeof(word));
        if ((word & wordBits) == 0) {
            continue;
        }
        for (size_t cell = index; cell < index + sizeof(uint64_t); ++cell) {
            if ((bytes[cell] & bits) != 0 && found(cell)) {
                return true;
            }
        }
    }
    for (; index < count; ++index) {
        if ((bytes[index] & bits) != 0 && found(index)) {
            return true;
        }
    }
    return false;
}

}  // namespace sass
