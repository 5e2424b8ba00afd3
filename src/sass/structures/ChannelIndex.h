#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace sass {

// A channel's position in its topology's channel list, counted from 0; 0xFFFF means no channel.
// Stored as two bytes in host order in the switch-state buffer.
class ChannelIndex {
public:
    static constexpr uint16_t kNoChannelValue = 0xFFFF;

    constexpr ChannelIndex() = default;

    // Keeps the low 16 bits of the integer, so -1 gives no channel.
    template <typename Integer, typename = std::enable_if_t<std::is_integral<Integer>::value>>
    constexpr explicit ChannelIndex(Integer value) : value_(static_cast<uint16_t>(value)) {}

    static constexpr ChannelIndex none() { return ChannelIndex(); }

    constexpr uint16_t value() const { return value_; }
    constexpr bool isNone() const { return value_ == kNoChannelValue; }

    // No channel converts to the largest size_t value, so it sorts after every channel.
    constexpr operator size_t() const {
        return isNone() ? std::numeric_limits<size_t>::max() : size_t{value_};
    }

    friend constexpr bool operator==(ChannelIndex lhs, ChannelIndex rhs) {
        return lhs.value_ == rhs.value_;
    }
    friend constexpr bool operator!=(ChannelIndex lhs, ChannelIndex rhs) { return !(lhs == rhs); }
    friend constexpr bool operator<(ChannelIndex lhs, ChannelIndex rhs) {
        return size_t{lhs} < size_t{rhs};
    }
    friend constexpr bool operator>(ChannelIndex lhs, ChannelIndex rhs) { return rhs < lhs; }
    friend constexpr bool operator<=(ChannelIndex lhs, ChannelIndex rhs) { return !(rhs < lhs); }
    friend constexpr bool operator>=(ChannelIndex lhs, ChannelIndex rhs) { return !(lhs < rhs); }

private:
    uint16_t value_ = kNoChannelValue;
};

static_assert(sizeof(ChannelIndex) == 2, "a channel index is stored as two bytes");
static_assert(std::is_trivially_copyable<ChannelIndex>::value, "laid over the shared buffer");

}  // namespace sass
