#pragma once

#include <vector>

#include <boost/core/noncopyable.hpp>

#include "sass/apis/PathFinder.h"
#include "sass/command/ChannelToRelayActionTranslator.h"
#include "sass/command/RelayActionWriter.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLockInterface.h"
#include "sass/switchstate/ChannelAction.h"
#include "sass/switchstate/ChannelStateUpdater.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/topology/Topology.h"

namespace sass {

// Turns channel actions into changes of the switch state and into command words queued on the
// caller's switch-state lock. Each action is resolved against the state left by the actions
// before it in the same list. Holds no state between calls; used only with the lock held.
class ChannelActionWriter : private boost::noncopyable {
public:
    // None is owned; all outlive the writer.
    ChannelActionWriter(const Topology& topology, const PathFinder& pathFinder,
                        RelayActionWriter& relayActionWriter, SwitchState& switchState);
    virtual ~ChannelActionWriter() = default;

    // Resolves and applies the actions in order, then queues the relay changes of all of them.
    // Nothing is committed. A refusal leaves the channel state changed by the earlier actions;
    // the caller then releases the lock without commit.
    void write(const std::vector<ChannelAction>& actions, AutoSwitchStateBufferLockInterface& lock);
    // The action with its route filled in (explicit flag set), or the refusal of its path status.
    ChannelAction resolveAction(const ChannelAction& action) const;
    // Disconnects every stored path, in the order of the stored-path rows.
    void disconnectAllPaths(AutoSwitchStateBufferLockInterface& lock);
    // Connects the topology's initially connected pairs, each as an explicit two-channel path.
    void connectInitiallyConnectedChannels(AutoSwitchStateBufferLockInterface& lock);

private:
    // The route of the resolved action into route; throws as resolveAction does.
    void resolveRoute(const ChannelAction& action, std::vector<ChannelIndex>& route) const;

    const Topology& topology_;
    const PathFinder& pathFinder_;
    ChannelToRelayActionTranslator translator_;
    RelayActionWriter& relayActionWriter_;
    ChannelStateUpdater updater_;
    SwitchState& switchState_;
    // Reused by each write, which runs under the caller's switch-state lock, so that an
    // operation does not allocate its intermediate lists anew.
    // Its elements are overwritten in place, so their paths keep their storage.
    std::vector<ChannelAction> resolved_;
    std::vector<ChannelIndex> route_;
    RelayActions relayActions_;
};

}  // namespace sass
