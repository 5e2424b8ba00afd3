#pragma once

#include <cstdint>

namespace sass {

// The byte of one ordered channel pair in the connection-state matrix. Bits 3 to 7 stay 0.
class ConnectionState {
public:
    static constexpr uint8_t kDirectlyConnectableBit = 0x01;
    static constexpr uint8_t kHopConnectedBit = 0x02;
    static constexpr uint8_t kEndpointsConnectedBit = 0x04;

    constexpr ConnectionState() = default;
    constexpr explicit ConnectionState(uint8_t value) : value_(value) {}

    // The pair is an entry of the topology's connection list.
    constexpr bool directlyConnectable() const { return (value_ & kDirectlyConnectableBit) != 0; }
    void setDirectlyConnectable(bool set) { setBit(kDirectlyConnectableBit, set); }
    // The pair is one hop of a connected path.
    constexpr bool hopConnected() const { return (value_ & kHopConnectedBit) != 0; }
    void setHopConnected(bool set) { setBit(kHopConnectedBit, set); }
    // The pair are the two ends of a connected path of three or more channels.
    constexpr bool endpointsConnected() const { return (value_ & kEndpointsConnectedBit) != 0; }
    void setEndpointsConnected(bool set) { setBit(kEndpointsConnectedBit, set); }

    // Joined now, as a hop or as the ends of a path; the directly-connectable bit does not count.
    constexpr bool isConnected() const {
        return (value_ & (kHopConnectedBit | kEndpointsConnectedBit)) != 0;
    }

    constexpr uint8_t value() const { return value_; }

    friend constexpr bool operator==(ConnectionState lhs, ConnectionState rhs) {
        return lhs.value_ == rhs.value_;
    }
    friend constexpr bool operator!=(ConnectionState lhs, ConnectionState rhs) {
        return !(lhs == rhs);
    }

private:
    void setBit(uint8_t bit, bool set) {
        value_ = static_cast<uint8_t>(set ? (value_ | bit) : (value_ & ~bit));
    }

    uint8_t value_ = 0;
};

static_assert(sizeof(ConnectionState) == 1, "one byte per channel pair in the buffer");

}  // namespace sass
