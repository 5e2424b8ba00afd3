#include "sass/apis/ChannelActionWriter.h"

#include <algorithm>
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
    if (actions.empty()) {
        return;
    }
    resolved_.clear();
    resolved_.reserve(actions.size());
    for (const ChannelAction& action : actions) {
        ChannelAction route = resolveAction(action);
        updater_.apply(route);
        resolved_.push_back(std::move(route));
    }
    translator_.translate(resolved_, relayActions_);
    relayActionWriter_.execute(relayActions_, lock);
}

ChannelAction ChannelActionWriter::resolveAction(const ChannelAction& action) const {
    const std::vector<ChannelIndex>& path = action.path();
    if (path.size() < 2) {
        // Nothing to join: no route can be found for it, nor stored.
        throwForPathStatus(kPathUnsupported, action.action());
    }
    const StoredPath* stored = nullptr;
    if (action.action() == ChannelAction::kDisconnect) {
        stored = findStoredPath(switchState_.storedPaths, path.front(), path.back());
        if (stored == nullptr) {
            throwForPathStatus(kPathAvailable, action.action());
        }
    }
    if (action.isExplicit()) {
        throwForPathStatus(pathFinder_.checkExplicitPath(path), action.action());
        if (stored != nullptr && !isStoredRoute(path, *stored)) {
            kzerr::ErrorBuilder error(
                seas_constants::ERR_DISCONNECTION_PATH_NOT_SAME_AS_EXISTING_PATH,
                KZ_ERROR_LOCATION(
                    "seas_constants::ERR_DISCONNECTION_PATH_NOT_SAME_AS_EXISTING_PATH"));
            error.data().addElaboration(kAuxTermConnectionList);
            error.raise();
        }
        return ChannelAction(path, true, action.action());
    }
    PathSearchResult found = pathFinder_.findPath(path.front(), path.back());
    throwForPathStatus(found.status, action.action());
    return ChannelAction(std::move(found.path), true, action.action());
}

void ChannelActionWriter::disconnectAllPaths(AutoSwitchStateBufferLockInterface& lock) {
    std::vector<ChannelAction> actions;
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
        actions.emplace_back(std::vector<ChannelIndex>{entry.first.lower, entry.first.upper}, true,
                             ChannelAction::kConnect);
    }
    write(actions, lock);
}

}  // namespace sass
