#pragma once

#include <memory>
#include <string>

#include <boost/core/noncopyable.hpp>

#include "capabilities/CapabilitiesInterface.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "sass/RAIISwitch/LayoutCheckedSwitchProxy.h"
#include "sass/RAIISwitch/MappedLayout.h"
#include "sass/RAIISwitch/SwitchStateMapping.h"
#include "sass/structures/RelayIndexMap.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/topology/Topology.h"

namespace sass {

// One session's hold on its module's switch-state buffer: the buffer that a reset set to a
// topology, mapped for the life of the session, with the topology and relay names found by the
// name stored in it and the switch state laid over it. The mapping outlives the lock taken to
// build it; every later use of the state needs a fresh switch-state lock, best taken through
// switchProxy(), which refuses a buffer that was reset to another layout meanwhile.
class RAIISwitch : private boost::noncopyable {
public:
    // Under a normal lock: maps the buffer and builds its switch state. Refuses, with
    // ERR_NOT_INITIALIZED, a buffer of size 0, a buffer whose name is not one of the model's
    // topologies, and one whose size or counts are not those of its topology; a failed mapping
    // gives kErrorInvalidDeviceSession. Nothing stays mapped after a failure; the lock is
    // released in every case. proxy: not owned; outlives the object.
    RAIISwitch(kzhx6::iInterfaceProxy_switch* proxy,
               const ascapsu::CapabilitiesInterface& capabilities);
    // Deletes the switch state, then unmaps. Takes no lock.
    virtual ~RAIISwitch();

    const RelayIndexMap& relays() const { return *relays_; }
    const Topology& topology() const { return *topology_; }
    SwitchState& switchState() { return *state_; }
    const SwitchState& switchState() const { return *state_; }
    const MappedLayout& layout() const { return layout_; }
    // The model's capabilities of the stored topology.
    const ascapsu::TopologyCaps& topologyCaps() const { return *topologyCaps_; }

    // The module's switch requests with the layout check on every lock; the operations of the
    // session are built over it.
    kzhx6::iInterfaceProxy_switch* switchProxy() { return checkedProxy_.get(); }

private:
    std::unique_ptr<SwitchStateMapping> mapping_;
    const RelayIndexMap* relays_ = nullptr;
    const Topology* topology_ = nullptr;
    const ascapsu::TopologyCaps* topologyCaps_ = nullptr;
    std::unique_ptr<SwitchState> state_;
    MappedLayout layout_;
    std::unique_ptr<LayoutCheckedSwitchProxy> checkedProxy_;
};

}  // namespace sass
