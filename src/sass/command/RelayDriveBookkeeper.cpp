#include "sass/command/RelayDriveBookkeeper.h"

#include <algorithm>
#include <limits>

#include "sass/command/PowerUsageTracker.h"

namespace sass {

RelayActions RelayDriveBookkeeper::filter(const RelayActions& actions) {
    RelayActions kept;
    filter(actions, kept);
    return kept;
}

void RelayDriveBookkeeper::filter(const RelayActions& actions, RelayActions& kept) {
    // The count is checked by closes alone, and never reaches a lifted limit: a list without a
    // close, or without a limit, leaves out the pass over every relay. Nor can it reach a limit
    // of at least as many relays as the module has: before a close, the relay closed is open.
    const bool checked = !infinite_ && relayStates_.capacity() > driveLimit_ &&
                         std::any_of(actions.begin(), actions.end(), [](const RelayAction& action) {
                             return action.kind == RelayAction::kClose;
                         });
    PowerUsageTracker tracker(infinite_ ? std::numeric_limits<uint64_t>::max() : driveLimit_,
                              checked ? countClosedRelays(relayStates_) : 0);
    kept.clear();
    kept.reserve(actions.size());
    for (const RelayAction& action : actions) {
        switch (action.kind) {
            case RelayAction::kOpen: {
                RelayState& state = relayStates_.at(action.relay);
                if (!state.isClosed()) {
                    continue;
                }
                tracker.release();
                state.decrement();
                break;
            }
            case RelayAction::kClose: {
                RelayState& state = relayStates_.at(action.relay);
                if (state.isClosed()) {
                    continue;
                }
                tracker.acquire();
                state.increment();
                break;
            }
            case RelayAction::kBoundary:
            case RelayAction::kWait:
                break;
            default:
                continue;
        }
        kept.push_back(action);
    }
}

}  // namespace sass
