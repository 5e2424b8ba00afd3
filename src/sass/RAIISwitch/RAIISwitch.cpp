/*
 * Opens a session's view of the module's switch-state buffer. It reads the buffer's size under a
 * switch-state lock, maps it with change logging, and reads the topology name stored at its start.
 * It then checks that name, the size and the contents against the model's topology before building
 * the SwitchState and the layout-checking proxy over the mapped memory. Any refusal unmaps before
 * the error leaves. The destructor tears the parts down in reverse order of their dependence.
 */
#include "sass/RAIISwitch/RAIISwitch.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzvold/Kzsdbg.h"
#include "kzvold/tStatus.h"
#include "sass/RAIISwitch/RAIISwitchErrors.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"
#include "sass/switchstate/CStringWrapper.h"
#include "sass/switchstate/SwitchStateLayout.h"
#include "sass/topology/TopologyCaches.h"

namespace sass {

using nKZVOLDS100::tStatus;

namespace {

// Debug level of the message printed when the mapping fails.
constexpr int32_t kMapFailureDebugLevel = 0x1000;

// Raises ERR_NOT_INITIALIZED with the given comment attached; it never returns, so callers need no
// code after it.
[[noreturn]] void raiseNotInitialized(const char* comment) {
    kzerr::ErrorBuilder error(seas_constants::ERR_NOT_INITIALIZED,
                              KZ_ERROR_LOCATION("seas_constants::ERR_NOT_INITIALIZED"));
    error.data().addComment(comment);
    error.raise();
}

// Asks the driver for the buffer's size. A failed status throws here, so 0 is a real answer,
// meaning the buffer was never sized by a reset.
uint32_t bufferSizeOf(kzhx6::iInterfaceProxy_switch& proxy) {
    tStatus status;
    const uint32_t size = proxy.getSwitchStateBufferSize(status);
    tStatus::throwIfFailed(status);
    return size;
}

// Maps size bytes of the buffer. On failure it drops the mapping object and raises
// kErrorInvalidDeviceSession, so callers only ever receive a live mapping.
std::unique_ptr<SwitchStateMapping> mapBuffer(kzhx6::iInterfaceProxy_switch& proxy, uint32_t size) {
    tStatus status;
    // Logged: the session writes only through its SwitchState, built with the mapping's log.
    auto mapping = std::make_unique<SwitchStateMapping>(proxy, size, status, true);
    if (status.isError()) {
        KZSDBG_PRINT(kMapFailureDebugLevel,
                     "Error when calling into mapMemory, throwing kErrorInvalidDeviceSession");
        // The failed mapping already unmapped itself, so destroying it here only frees the object
        // before the raise.
        mapping.reset();
        // The platform error stays behind: the session, not the request, is what failed.
        kzerr::ErrorBuilder error(kzpql::kErrorInvalidDeviceSession,
                                  KZ_ERROR_LOCATION("kzpql::kErrorInvalidDeviceSession"));
        error.data();
        error.raise();
    }
    return mapping;
}

// The model's capabilities of the named topology; null when the model has no such topology.
const ascapsu::TopologyCaps* topologyCapsOf(const ascapsu::CapabilitiesInterface& capabilities,
                                            const std::string& name) {
    const ascapsu::TopologyCapsMap& topologies = capabilities.getTopologyCaps();
    const auto found = topologies.find(name);
    // The pointer points into the capabilities' own map and stays valid only as long as that
    // object does.
    return found != topologies.end() ? &found->second : nullptr;
}

}  // namespace

RAIISwitch::RAIISwitch(kzhx6::iInterfaceProxy_switch* proxy,
                       const ascapsu::CapabilitiesInterface& capabilities) {
    // A normal, not reset, lock: the session only reads and checks the buffer here. The lock is
    // released at the end on success.
    AutoSwitchStateBufferLock lock(proxy, false);
    const uint32_t size = bufferSizeOf(*proxy);
    // Refused before any mapping is attempted, so a never-reset module leaves nothing mapped.
    if (size == 0) {
        raiseNotInitialized(
            "You tried to use RAIISwitch with an unitialized SwitchStateBuffer - Reset the Switch");
    }
    mapping_ = mapBuffer(*proxy, size);
    try {
        // The name is read from the start of the mapped buffer, bounded by kTopologyNameCapacity
        // bytes.
        const std::string name = CStringWrapper(mapping_->data(), kTopologyNameCapacity).c_str();
        // Checked before the name reaches the caches, which would read files by it.
        topologyCaps_ = topologyCapsOf(capabilities, name);
        if (topologyCaps_ == nullptr) {
            raiseNotInitialized(
                "The SwitchStateBuffer holds no topology of this model - Reset the Switch");
        }
        // The caches hand back pointers that the session keeps for its whole life; they are never
        // owned here.
        relays_ = relayInformationCache().get(name);
        topology_ = topologyCache().get(name);
        layout_.topologyName = name;
        layout_.size = size;
        layout_.relayCount = relays_->size();
        layout_.channelCount = topology_->channelNames.size();
        layout_.connectionCount = topology_->connectionList.size();
        // Compares the size the driver reports with the size these counts need, so a buffer sized
        // for another topology is refused before any view is laid over it.
        if (computeSwitchStateSize(layout_.relayCount, layout_.channelCount,
                                   layout_.connectionCount) != size) {
            raiseNotInitialized(
                "The SwitchStateBuffer does not have the size of its topology - Reset the Switch");
        }
        state_ = std::make_unique<SwitchState>(mapping_->data(), size, layout_.relayCount,
                                               layout_.channelCount, layout_.connectionCount,
                                               mapping_->changeLog());
        // The size alone can match by chance, so the contents are checked against the layout as
        // well.
        if (!holdsLayout(*state_, layout_)) {
            raiseNotInitialized(
                "The SwitchStateBuffer does not hold the state of its topology - Reset the Switch");
        }
        // The checked proxy holds references to the state and the layout, so it must be built last
        // and dropped first.
        checkedProxy_ = std::make_unique<LayoutCheckedSwitchProxy>(*proxy, *state_, layout_,
                                                                   mapping_->loggedDevice());
    } catch (...) {
        // Unmapping here, inside the catch, happens while the local lock is still held. The state
        // goes first because it views the mapped memory.
        state_.reset();
        mapping_.reset();
        throw;
    }
    lock.release();
}

// Drops the proxy first, since it refers to the state. The state goes before the mapping, since it
// views the mapped bytes.
RAIISwitch::~RAIISwitch() {
    checkedProxy_.reset();
    relays_ = nullptr;
    topology_ = nullptr;
    state_.reset();
    mapping_.reset();
}

}  // namespace sass
