#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <boost/core/noncopyable.hpp>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "sass/apis/ChannelAPIInterface.h"
#include "sass/apis/ChannelActionWriter.h"
#include "sass/apis/PathFinder.h"
#include "sass/command/CommandAssemblerInterface.h"
#include "sass/command/CommandCombinerInterface.h"
#include "sass/command/RelayActionWriter.h"
#include "sass/command/RelayDriveBookkeeper.h"
#include "sass/command/RelayStepSequencer.h"
#include "sass/inputProcessor/ChannelAPIInputProcessor.h"
#include "sass/switchstate/ChannelAction.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/topology/Topology.h"
#include "sass/utility/SpareSlot.h"

namespace sass {

// The channel operations of one opened module. Keeps no switch state of its own: every request
// that reads or changes channels or relays runs under the device-wide switch-state lock against
// the session's switch state, and relay changes leave as command words on that lock. User texts
// are parsed before the lock is taken.
class ChannelAPI : public ChannelAPIInterface, private boost::noncopyable {
public:
    // All are owned by the session and outlive the object.
    ChannelAPI(kzhx6::iInterfaceProxy_switch* proxy, const RelayStepSequencer& sequencer,
               const CommandCombinerInterface& combiner, const CommandAssemblerInterface& assembler,
               const Topology& topology, RelayDriveBookkeeper& bookkeeper,
               SwitchState& switchState);
    ~ChannelAPI() override = default;

    void connect(const char* connectionList) override;
    void disconnect(const char* connectionList) override;
    // Fails with ERR_NO_SUCH_PATH unless the two channels are the ends of one stored path, in
    // either order; the path keeps the orientation in which it was connected.
    void getPath(const char* channel1, const char* channel2, size_t bufferSize,
                 size_t* bufferSizeNeeded, char* buffer) override;
    void setPath(const char* path) override;
    void getChannelName(uint64_t index, size_t bufferSize, size_t* bufferSizeNeeded,
                        char* buffer) override;
    void disconnectAll() override;
    // Disconnects every stored path, opens every closed relay, closes the initial-state relays
    // and connects the initially connected pairs, in this order.
    void resetToInitialState(AutoSwitchStateBufferLockInterface& lock) override;
    // The same channel twice gives kPathUnsupported without taking the lock.
    void canConnect(const char* channel1, const char* channel2, int32_t* pathCapability) override;
    // Resolves the channel names that callers type, for instance in attribute keys.
    const ChannelAPIInputProcessor& inputProcessor() const { return inputProcessor_; }

private:
    // Parses the connection list, then writes its actions as writeLocked does.
    void writeList(const char* connectionList, int32_t action);
    // Takes the lock, writes the actions, commits and releases; a refusal releases uncommitted.
    void writeLocked(const std::vector<ChannelAction>& actions);
    // A name given to getPath or canConnect, as a channel of the topology.
    ChannelIndex channelOf(const char* name) const;

    kzhx6::iInterfaceProxy_switch* proxy_;
    const Topology& topology_;
    ChannelAPIInputProcessor inputProcessor_;
    SpareSlot<std::vector<ChannelAction>> parseLists_;
    PathFinder pathFinder_;
    RelayActionWriter relayActionWriter_;
    ChannelActionWriter channelActionWriter_;
};

}  // namespace sass
