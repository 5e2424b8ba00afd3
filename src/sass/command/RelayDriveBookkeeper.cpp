#include "sass/command/RelayDriveBookkeeper.h"

#include <limits>

#include "sass/command/PowerUsageTracker.h"

namespace sass {

RelayActions RelayDriveBookkeeper::filter(const RelayActions& actions) {
    PowerUsageTracker tracker(infinite_ ? std::numeric_limits<uint64_t>::max() : driveLimit_,
                              relayStates_);
    RelayActions kept;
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
    return kept;
}

}  // namespace sass
