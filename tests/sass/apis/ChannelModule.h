#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "kzvold/tStatus.h"
#include "sass/apis/ChannelAPI.h"
#include "sass/apis/PathText.h"
#include "sass/command/NullCommandCombiner.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"
#include "sass/switchstate/ChannelUsageAccessor.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/switchstate/SwitchStateInitializer.h"
#include "sass/switchstate/SwitchStateLayout.h"

namespace kztest {

// A module whose switch-state buffer is set to a topology the way a reset lays it out (sized,
// initialised and committed, no relay closed yet: disconnectAll closes the initial-state relays),
// and the session's channel operations over that buffer. The proxy may be a simulated module or
// a stand-in driver's module; it outlives the object.
class ChannelModule {
public:
    ChannelModule(kzhx6::iInterfaceProxy_switch& proxy, const sass::Topology& topology,
                  const std::string& topologyName, size_t relayCount,
                  const sass::CommandAssemblerInterface& assembler,
                  const sass::RelayStepSequencer& sequencer, uint64_t driveLimit)
        : proxy_(proxy),
          topology_(topology),
          size_(sass::computeSwitchStateSize(relayCount, topology.channelNames.size(),
                                             topology.connectionList.size())),
          buffer_(reset(proxy, topology, topologyName, relayCount, size_, mapping_)),
          state_(buffer_, size_, relayCount, topology.channelNames.size(),
                 topology.connectionList.size()),
          sequencer_(sequencer),
          bookkeeper_(state_.relayStates, driveLimit),
          api_(&proxy, sequencer_, sass::nullCommandCombiner(), assembler, topology, bookkeeper_,
               state_) {}
    ~ChannelModule() { proxy_.unmap(mapping_); }
    ChannelModule(const ChannelModule&) = delete;
    ChannelModule& operator=(const ChannelModule&) = delete;

    sass::ChannelAPI& api() { return api_; }
    sass::RelayDriveBookkeeper& bookkeeper() { return bookkeeper_; }

    // The relays closed in the module's committed state.
    std::set<uint64_t> closedRelays() {
        sass::AutoSwitchStateBufferLock lock(&proxy_, false);
        std::set<uint64_t> closed;
        for (size_t relay = 0; relay < state_.relayStates.size(); ++relay) {
            if (state_.relayStates.at(relay).value() != 0) {
                closed.insert(relay);
            }
        }
        lock.release();
        return closed;
    }

    // The committed stored paths as path texts, in row order.
    std::vector<std::string> storedPaths() {
        sass::AutoSwitchStateBufferLock lock(&proxy_, false);
        std::vector<std::string> texts;
        for (const sass::StoredPath& stored : state_.storedPaths) {
            texts.push_back(
                sass::formatPathText(std::vector<sass::ChannelIndex>(stored.begin(), stored.end()),
                                     topology_.channelNames));
        }
        lock.release();
        return texts;
    }

    // Gives the channels a usage (configuration, source) in a committed update of its own.
    void setUsage(uint8_t usage, const std::vector<std::string>& names) {
        sass::AutoSwitchStateBufferLock lock(&proxy_, false);
        sass::ChannelUsageAccessor accessor(&state_.connectionStates, &state_.channelStates);
        for (const std::string& name : names) {
            accessor.setUsage(usage,
                              sass::ChannelIndex(topology_.channelNames.indexOf(name.c_str())));
        }
        lock.commit();
        lock.release();
    }

    // getPath through a size query and a buffer of the needed size.
    std::string path(const char* channel1, const char* channel2) {
        size_t needed = 0;
        api_.getPath(channel1, channel2, 0, &needed, nullptr);
        std::vector<char> text(needed, 'x');
        api_.getPath(channel1, channel2, text.size(), &needed, text.data());
        return std::string(text.data());
    }

    int32_t capability(const char* channel1, const char* channel2) {
        int32_t capability = 0;
        api_.canConnect(channel1, channel2, &capability);
        return capability;
    }

private:
    // Sizes the module's buffer under the reset form of the lock, maps it and writes the state
    // of a reset without relays; committed.
    static char* reset(kzhx6::iInterfaceProxy_switch& proxy, const sass::Topology& topology,
                       const std::string& topologyName, size_t relayCount, size_t size,
                       kzhx6::nKZVOLD000::MemoryMapping& mapping) {
        sass::AutoSwitchStateBufferLock lock(&proxy, true);
        nKZVOLDS100::tStatus status;
        proxy.setSwitchStateBufferSize(static_cast<uint32_t>(size), status);
        auto* buffer = static_cast<char*>(
            proxy.map(1, size, kzhx6::nKZVOLD000::kMapReadWrite, mapping, status));
        nKZVOLDS100::tStatus::throwIfFailed(status);
        sass::SwitchState state(buffer, size, relayCount, topology.channelNames.size(),
                                topology.connectionList.size());
        sass::SwitchStateInitializer::run(topology.connectionList, topologyName, state);
        lock.commit();
        lock.release();
        return buffer;
    }

    kzhx6::iInterfaceProxy_switch& proxy_;
    const sass::Topology& topology_;
    size_t size_;
    kzhx6::nKZVOLD000::MemoryMapping mapping_;
    char* buffer_;
    sass::SwitchState state_;
    sass::RelayStepSequencer sequencer_;
    sass::RelayDriveBookkeeper bookkeeper_;
    sass::ChannelAPI api_;
};

}  // namespace kztest
