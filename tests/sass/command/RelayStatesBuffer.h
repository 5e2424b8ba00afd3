/*
 * Builds a relay-state block for tests: a 4-byte count in native byte order followed by one byte
 * per relay. It hands out a RelayStates view over that block, and states() reads the relay bytes
 * back from after the count.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "sass/switchstate/SwitchState.h"

namespace kztest {

// A relay-state block {count, states} of its own, viewed as the switch state views it.
class RelayStatesBuffer {
public:
    explicit RelayStatesBuffer(std::vector<uint8_t> states)
        : bytes_(makeBlock(states)), view_(bytes_.data(), states.size()) {}

    sass::RelayStates& view() { return view_; }

    std::vector<uint8_t> states() const {
        return std::vector<uint8_t>(bytes_.begin() + 4, bytes_.end());
    }

private:
    static std::vector<unsigned char> makeBlock(const std::vector<uint8_t>& states) {
        std::vector<unsigned char> block(4 + states.size());
        const uint32_t count = static_cast<uint32_t>(states.size());
        std::memcpy(block.data(), &count, sizeof count);
        std::memcpy(block.data() + 4, states.data(), states.size());
        return block;
    }

    std::vector<unsigned char> bytes_;
    // Declared after bytes_ so that it is built after the block it points into.
    sass::RelayStates view_;
};

}  // namespace kztest
