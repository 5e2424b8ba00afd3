#pragma once

#include <cstdint>

#include "sass/command/RelayAction.h"
#include "sass/switchstate/SwitchState.h"

namespace sass {

// Keeps relay actions within the module's simultaneous relay drive limit and records them in the
// relay states of the switch state. Used under the caller's switch-state lock only.
class RelayDriveBookkeeper {
public:
    RelayDriveBookkeeper(RelayStates& relayStates, uint64_t driveLimit)
        : relayStates_(relayStates), driveLimit_(driveLimit) {}
    RelayDriveBookkeeper(const RelayDriveBookkeeper&) = delete;
    RelayDriveBookkeeper& operator=(const RelayDriveBookkeeper&) = delete;
    virtual ~RelayDriveBookkeeper() = default;

    // Lifts the drive limit (or restores it).
    void setInfinite(bool infinite) { infinite_ = infinite; }
    bool isInfinite() const { return infinite_; }
    uint64_t driveLimit() const { return driveLimit_; }

    // Drops opens of open relays and closes of closed relays, counts the rest against the limit
    // and applies them to the relay states, in order. A refused close throws
    // ERR_CANNOT_EXCEED_RELAY_DRIVE_LIMIT; the states changed by earlier actions stay changed (the
    // caller's lock then ends without commit). Boundaries and waits pass; other kinds are dropped.
    RelayActions filter(const RelayActions& actions);
    // The same into kept, which it empties first, so that a caller can keep its capacity.
    void filter(const RelayActions& actions, RelayActions& kept);

private:
    RelayStates& relayStates_;
    uint64_t driveLimit_;
    bool infinite_ = false;
};

}  // namespace sass
