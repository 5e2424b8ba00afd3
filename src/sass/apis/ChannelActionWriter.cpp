/*
 * Resolves channel actions into concrete routes and relay work. Each action's route is either the
 * explicit path after a check or one found by the path finder. A disconnect must also match a
 * stored path between its ends. Each resolved action is applied to the channel state at once, so
 * later actions in the list see it; only after all are applied are they translated into relay
 * actions and queued on the lock. resolved_ and route_ are reused across calls to avoid
 * allocation.
 */
#include "sass/apis/ChannelActionWriter.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/apis/ChannelErrors.h"
#include "sass/apis/PathStatus.h"
#include "sass/apis/PathStatusCheck.h"
#include "sass/inputProcessor/InputErrors.h"
#include "sass/switchstate/StoredPathLookup.h"

namespace sass {

namespace {

// The route equals the stored path read forwards or backwards.
bool isStoredRoute(const std::vector<ChannelIndex>& route, const StoredPath& stored) {
    // Sizes are compared first so that std::equal never reads past the stored path. For example,
    // route a,x,b matches stored b,x,a read backwards.
    return route.size() == stored.size() &&
           (std::equal(route.begin(), route.end(), stored.begin()) ||
            std::equal(route.rbegin(), route.rend(), stored.begin()));
}

}  // namespace

ChannelActionWriter::ChannelActionWriter(const Topology& topology, const PathFinder& pathFinder,
                                         RelayActionWriter& relayActionWriter,
                                         SwitchState& switchState)
    : topology_(topology),
      pathFinder_(pathFinder),
      translator_(topology),
      relayActionWriter_(relayActionWriter),
      updater_(&switchState.channelStates, &switchState.connectionStates, &switchState.storedPaths),
      switchState_(switchState) {}

void ChannelActionWriter::write(const std::vector<ChannelAction>& actions,
                                AutoSwitchStateBufferLockInterface& lock) {
    // An empty list queues nothing and leaves the reused lists as they were.
    if (actions.empty()) {
        return;
    }
    size_t used = 0;
    for (const ChannelAction& action : actions) {
        resolveRoute(action, route_);
        const ChannelIndex* const route = route_.data();
        // A new element is added only when this list is longer than any before; otherwise an old
        // element is overwritten and keeps its storage.
        if (used == resolved_.size()) {
            resolved_.emplace_back(std::vector<ChannelIndex>(route, route + route_.size()), true,
                                   action.action());
        } else {
            resolved_[used].assign(route, route + route_.size(), true, action.action());
        }
        // Applied before the next action is resolved, so a disconnect later in the list can find a
        // path connected earlier in it.
        updater_.apply(resolved_[used]);
        ++used;
    }
    // Drops elements left from a longer earlier list; for example, after a write of 5 actions, a
    // write of 3 erases 2, so the translation sees only this call's actions.
    resolved_.erase(resolved_.begin() + static_cast<std::ptrdiff_t>(used), resolved_.end());
    // Relay changes are translated only after every channel change is applied, and all of them are
    // queued in one call.
    translator_.translate(resolved_, relayActions_);
    relayActionWriter_.execute(relayActions_, lock);
}

ChannelAction ChannelActionWriter::resolveAction(const ChannelAction& action) const {
    std::vector<ChannelIndex> route;
    resolveRoute(action, route);
    return ChannelAction(std::move(route), true, action.action());
}

void ChannelActionWriter::resolveRoute(const ChannelAction& action,
                                       std::vector<ChannelIndex>& route) const {
    const std::vector<ChannelIndex>& path = action.path();
    // A path of fewer than two channels is refused as unsupported.
    if (path.size() < 2) {
        // Nothing to join: no route can be found for it, nor stored.
        throwForPathStatus(kPathUnsupported, action.action());
    }
    const StoredPath* stored = nullptr;
    // A disconnect needs a stored path between its two ends; without one it is refused with the
    // status of an unconnected pair.
    if (action.action() == ChannelAction::kDisconnect) {
        stored = findStoredPath(switchState_.storedPaths, path.front(), path.back());
        if (stored == nullptr) {
            throwForPathStatus(kPathAvailable, action.action());
        }
    }
    if (action.isExplicit()) {
        throwForPathStatus(pathFinder_.checkExplicitPath(path), action.action());
        // An explicit disconnect must name exactly the stored route, in either direction, not
        // merely the same ends.
        if (stored != nullptr && !isStoredRoute(path, *stored)) {
            kzerr::ErrorBuilder error(
                seas_constants::ERR_DISCONNECTION_PATH_NOT_SAME_AS_EXISTING_PATH,
                KZ_ERROR_LOCATION(
                    "seas_constants::ERR_DISCONNECTION_PATH_NOT_SAME_AS_EXISTING_PATH"));
            error.data().addElaboration(kAuxTermConnectionList);
            error.raise();
        }
        route.assign(path.begin(), path.end());
        return;
    }
    // A route that is not explicit is searched between the two ends; the path finder's status
    // decides whether the action stands.
    throwForPathStatus(pathFinder_.findPath(path.front(), path.back(), route), action.action());
}

void ChannelActionWriter::disconnectAllPaths(AutoSwitchStateBufferLockInterface& lock) {
    std::vector<ChannelAction> actions;
    // The actions are collected before writing, because write removes stored-path rows while the
    // loop would still be reading them.
    for (const StoredPath& stored : switchState_.storedPaths) {
        actions.emplace_back(std::vector<ChannelIndex>(stored.begin(), stored.end()), false,
                             ChannelAction::kDisconnect);
    }
    write(actions, lock);
}

void ChannelActionWriter::connectInitiallyConnectedChannels(
    AutoSwitchStateBufferLockInterface& lock) {
    std::vector<ChannelAction> actions;
    for (const auto& entry : topology_.initiallyConnectedChannels) {
        // Each initially connected pair becomes an explicit path from its lower to its upper
        // channel.
        actions.emplace_back(std::vector<ChannelIndex>{entry.first.lower, entry.first.upper}, true,
                             ChannelAction::kConnect);
    }
    write(actions, lock);
}

}  // namespace sass
