#pragma once

#include <cstdint>
#include <vector>

namespace sass {

// What code that only queues command words needs of the switch-state lock its caller holds.
class AutoSwitchStateBufferLockInterface {
public:
    virtual ~AutoSwitchStateBufferLockInterface() = default;

    // Queues the words after those already queued and withdraws an earlier commit.
    virtual void appendCommands(const std::vector<uint32_t>& words) = 0;
    // The update is complete: the queued words and the buffer changes are to be kept.
    virtual void commit() = 0;

protected:
    AutoSwitchStateBufferLockInterface() = default;
    AutoSwitchStateBufferLockInterface(const AutoSwitchStateBufferLockInterface&) = default;
    AutoSwitchStateBufferLockInterface& operator=(const AutoSwitchStateBufferLockInterface&) =
        default;
};

}  // namespace sass
