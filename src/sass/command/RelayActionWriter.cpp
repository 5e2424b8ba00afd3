/*
 * Sends relay actions through the drive filter, step sequencer, combiner and assembler, then
 * queues the words on the caller's lock; the two helpers build their action lists from the current
 * relay states.
 */
#include "sass/command/RelayActionWriter.h"

#include <cstdint>
#include <vector>

namespace sass {

void RelayActionWriter::execute(const RelayActions& actions,
                                AutoSwitchStateBufferLockInterface& lock) {
    // Filtering comes first because it updates the relay states and may throw, in which case this
    // call queues no words.
    bookkeeper_.filter(actions, kept_);
    sequencer_.sequence(kept_, steps_);
    combiner_.combine(steps_);
    assembler_.assembleInto(steps_, words_);
    lock.appendCommands(words_);
}

void RelayActionWriter::openAllClosedRelays(AutoSwitchStateBufferLockInterface& lock) {
    RelayActions actions;
    const size_t count = relayStates_.size();
    for (size_t relay = 0; relay < count; ++relay) {
        if (relayStates_.at(relay).isClosed()) {
            actions.push_back(RelayAction::open(relay));
        }
    }
    // An empty list skips execute, so no words are queued.
    if (!actions.empty()) {
        execute(actions, lock);
    }
}

void RelayActionWriter::closeInitialStateRelays(AutoSwitchStateBufferLockInterface& lock) {
    RelayActions actions;
    for (const uint64_t relay : initialCloseRelays_) {
        if (!relayStates_.at(relay).isClosed()) {
            actions.push_back(RelayAction::close(relay));
        }
    }
    if (!actions.empty()) {
        execute(actions, lock);
    }
}

}  // namespace sass
