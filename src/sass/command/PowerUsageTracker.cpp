#include "sass/command/PowerUsageTracker.h"

#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/command/CommandErrors.h"

namespace sass {

// Runs before a filtered relay action list that closes relays, over every relay of the module:
// sixteen relay bytes at a time where the processor compares sixteen at once, else eight, the
// non-zero ones found by their high bits and added up by one multiplication.
uint64_t countClosedRelays(const RelayStates& relayStates) {
    static_assert(sizeof(RelayState) == 1, "one byte per relay");
    constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    const auto* bytes = reinterpret_cast<const unsigned char*>(relayStates.begin());
    const size_t count = relayStates.size();
    uint64_t closed = 0;
    size_t index = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    // Each byte lane counts the open relays of its column, 255 blocks at most before the lanes
    // are summed, so that no lane wraps.
    constexpr size_t kBlock = sizeof(__m128i);
    constexpr size_t kBlocksPerSum = 255;
    const __m128i zero = _mm_setzero_si128();
    while (index + kBlock <= count) {
        __m128i open = zero;
        for (size_t block = 0; block < kBlocksPerSum && index + kBlock <= count;
             ++block, index += kBlock) {
            const __m128i states = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + index));
            // A lane of all ones is -1: subtracting it counts one open relay.
            open = _mm_sub_epi8(open, _mm_cmpeq_epi8(states, zero));
            closed += kBlock;
        }
        const __m128i sums = _mm_sad_epu8(open, zero);
        closed -= static_cast<uint64_t>(_mm_cvtsi128_si64(sums)) +
                  static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; index + sizeof(uint64_t) <= count; index += sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + index, sizeof(word));
        // High bit of each byte: set when any bit of that byte is.
        const uint64_t nonZero = (((word & kLowBits) + kLowBits) | word) >> 7 & kOnes;
        closed += (nonZero * kOnes) >> 56;
    }
    for (; index < count; ++index) {
        closed += bytes[index] != 0 ? 1U : 0U;
    }
    return closed;
}

PowerUsageTracker::PowerUsageTracker(uint64_t limit, const RelayStates& relayStates)
    : PowerUsageTracker(limit, countClosedRelays(relayStates)) {}

void PowerUsageTracker::acquire() {
    std::lock_guard<std::mutex> hold(mutex_);
    if (current_ >= limit_) {
        kzerr::ErrorBuilder error(
            seas_constants::ERR_CANNOT_EXCEED_RELAY_DRIVE_LIMIT,
            KZ_ERROR_LOCATION("seas_constants::ERR_CANNOT_EXCEED_RELAY_DRIVE_LIMIT"));
        error.data()
            .addUsageUInt64("kUsageTypeSimultaneousRelayDriveLimit", limit_)
            .addUsageUInt64("kUsageTypeSimultaneousRelaysAttemptedDriven", current_ + 1);
        error.raise();
    }
    ++current_;
}

void PowerUsageTracker::release() {
    std::lock_guard<std::mutex> hold(mutex_);
    if (current_ != 0) {
        --current_;
    }
}

uint64_t PowerUsageTracker::current() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return current_;
}

}  // namespace sass
