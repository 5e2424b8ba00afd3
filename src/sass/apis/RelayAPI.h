#pragma once

#include <cstddef>
#include <cstdint>

#include <boost/core/noncopyable.hpp>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "sass/apis/RelayAPIInterface.h"
#include "sass/apis/SettleClock.h"
#include "sass/command/CommandAssemblerInterface.h"
#include "sass/command/CommandCombinerInterface.h"
#include "sass/command/RelayActionWriter.h"
#include "sass/command/RelayDriveBookkeeper.h"
#include "sass/command/RelayStepSequencer.h"
#include "sass/inputProcessor/RelayAPIInputProcessor.h"
#include "sass/structures/RelayIndexMap.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/topology/Topology.h"

namespace sass {

// Drives relays by name, reads their names and positions, and waits for them to settle. Owns
// nothing it is given; every change of relay state runs under the module's switch-state lock
// and leaves it as command words.
class RelayAPI final : public RelayAPIInterface, private boost::noncopyable {
public:
    // clock: the time base of waitForSettle; the monotonic clock when null.
    RelayAPI(kzhx6::iInterfaceProxy_switch* proxy, const RelayIndexMap& relays,
             const RelayStepSequencer& sequencer, const CommandCombinerInterface& combiner,
             const CommandAssemblerInterface& assembler, const RelayIndexSet& initialCloseRelays,
             RelayDriveBookkeeper& bookkeeper, RelayStates& relayStates,
             SettleClockInterface* clock = nullptr);

    // Parses first; relays already in the position produce no word; a close past the drive
    // limit fails and commits nothing.
    void relayControl(const char* relayList, int32_t relayAction) override;
    // Takes no lock. Index 0 or beyond the relay count fails with ERR_INVALID_VALUE.
    void getRelayName(uint64_t index, size_t bufferSize, size_t* bufferSizeNeeded,
                      char* buffer) override;
    // A null array fails before the list is read; the array holds one entry per listed relay.
    void getRelayPositions(const char* relayList, int32_t* positions) override;
    // Sends a boundary under the lock, then asks the driver without the lock, sleeping while it
    // reports more than 200 ms to go, until it reports settled or the budget is spent
    // (ERR_MAX_TIME_EXCEEDED).
    void waitForSettle(uint32_t maximumTimeMilliseconds) override;
    // Not settling, also after a boundary.
    bool isDebounced() override;

    // Queues the boundary word and commits it under its own lock.
    void sendBoundary();

private:
    kzhx6::iInterfaceProxy_switch* proxy_;
    const RelayIndexMap& relays_;
    RelayStates& relayStates_;
    RelayAPIInputProcessor input_;
    RelayActionWriter writer_;
    SettleClockInterface& clock_;
};

}  // namespace sass
