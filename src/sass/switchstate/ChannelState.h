#pragma once

#include <cstdint>
#include <cstring>

#include "sass/structures/ChannelIndex.h"

namespace sass {

// Values of ChannelState::usage.
inline constexpr uint8_t kOrdinaryChannel = 0;
inline constexpr uint8_t kSourceChannel = 1;
inline constexpr uint8_t kConfigurationChannel = 2;

// The five bytes of one channel in the switch-state buffer: usage, then the previous hop and the
// source channel as two-byte channel indices in host order. Kept as bytes because the block may
// start at any offset.
class ChannelState {
public:
    ChannelState() { reset(); }

    uint8_t usage() const { return bytes_[kUsageByte]; }
    void setUsage(uint8_t usage) { bytes_[kUsageByte] = usage; }

    // The channel before this one on the connected path that runs through it; none otherwise.
    ChannelIndex previousHop() const { return load(kPreviousHopByte); }
    void setPreviousHop(ChannelIndex channel) { store(kPreviousHopByte, channel); }

    // The source channel of this channel's connected group (itself for a source); none if none.
    ChannelIndex sourceChannel() const { return load(kSourceChannelByte); }
    void setSourceChannel(ChannelIndex channel) { store(kSourceChannelByte, channel); }

    // Ordinary channel, no previous hop, no source.
    void reset() {
        setUsage(kOrdinaryChannel);
        setPreviousHop(ChannelIndex::none());
        setSourceChannel(ChannelIndex::none());
    }

    friend bool operator==(const ChannelState& lhs, const ChannelState& rhs) {
        return lhs.usage() == rhs.usage() && lhs.previousHop() == rhs.previousHop() &&
               lhs.sourceChannel() == rhs.sourceChannel();
    }
    friend bool operator!=(const ChannelState& lhs, const ChannelState& rhs) {
        return !(lhs == rhs);
    }

private:
    static constexpr size_t kUsageByte = 0;
    static constexpr size_t kPreviousHopByte = 1;
    static constexpr size_t kSourceChannelByte = 3;

    ChannelIndex load(size_t at) const {
        uint16_t value = 0;
        std::memcpy(&value, bytes_ + at, sizeof(value));
        return ChannelIndex(value);
    }
    void store(size_t at, ChannelIndex channel) {
        const uint16_t value = channel.value();
        std::memcpy(bytes_ + at, &value, sizeof(value));
    }

    unsigned char bytes_[5];
};

static_assert(sizeof(ChannelState) == 5 && alignof(ChannelState) == 1,
              "five unaligned bytes per channel in the buffer");

}  // namespace sass
