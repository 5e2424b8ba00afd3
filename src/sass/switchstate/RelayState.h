#pragma once

#include <cstdint>
#include <limits>

namespace sass {

// One relay's byte in the switch-state buffer: 0 open, anything else closed.
class RelayState {
public:
    constexpr RelayState() = default;
    constexpr explicit RelayState(uint8_t value) : value_(value) {}

    // Both stop at the ends of the byte: a wrap would turn a closed relay into an open one.
    void increment() {
        if (value_ != std::numeric_limits<uint8_t>::max()) {
            ++value_;
        }
    }
    void decrement() {
        if (value_ != 0) {
            --value_;
        }
    }

    constexpr bool isClosed() const { return value_ != 0; }
    constexpr uint8_t value() const { return value_; }

    friend constexpr bool operator==(RelayState lhs, RelayState rhs) {
        return lhs.value_ == rhs.value_;
    }
    friend constexpr bool operator!=(RelayState lhs, RelayState rhs) { return !(lhs == rhs); }

private:
    uint8_t value_ = 0;
};

static_assert(sizeof(RelayState) == 1, "one byte per relay in the buffer");

}  // namespace sass
