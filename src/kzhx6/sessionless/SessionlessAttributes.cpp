/*
 * Answers attribute reads for a module without an open session. roadOf sorts a string attribute id
 * into one of five roads. sessionlessGetAttributeString then either opens the listed device once
 * and answers from the model, the capability container or a short-lived switch view, or hands
 * registry ids to a full SessionlessContext. sessionlessGetAttribute builds a throwaway attribute
 * registry over a context that holds the same switch and instrument attributes as a session, reads
 * one value, and tears everything down. The explicit instantiations at the end are the types this
 * file builds the template for.
 */
#include "kzhx6/sessionless/SessionlessAttributes.h"

#include <memory>
#include <string>

#include "atat/AttributeRegistry.h"
#include "kzhx6/instrumentAPI/AttributeContainer.h"
#include "kzhx6/instrumentAPI/InstrumentAttributeIds.h"
#include "kzhx6/instrumentAPI/TopologyNameRangeFactory.h"
#include "kzhx6/session/ErrorCodes.h"
#include "kzhx6/session/InterfaceProxyFactoryErrors.h"
#include "kzhx6/session/NullPointer.h"
#include "kzhx6/session/SessionParts.h"
#include "kzhx6/sessionless/ListedDevice.h"
#include "kzhx6/sessionless/SessionlessAttributeIds.h"
#include "kzhx6/sessionless/SessionlessAttributesContainer.h"
#include "kzvold/tStatus.h"
#include "sass/attributes/AttributeContainer.h"
#include "sass/attributes/AttributeIds.h"
#include "sass/attributes/SessionlessAttributesContainer.h"
#include "sass/inputProcessor/ChannelAPIInputProcessor.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"
#include "sass/topology/TopologyCaches.h"
#include "sass/utility/stringUtilities.h"

namespace kzhx6 {

namespace {

// How a string attribute id is answered.
enum class Road { model, capabilities, currentTopology, switchCore, registry };

// Any id not named in a case falls to Road::registry, so a string attribute not listed here goes
// through the full context. The cast lets the kModel constant be compared with the uint32_t switch
// value.
Road roadOf(uint32_t attributeId) {
    switch (attributeId) {
        case static_cast<uint32_t>(attribute_id::kModel):
            return Road::model;
        case attribute_id::kHasSlowCommDevice:
        case attribute_id::kNumberOfBanks:
        case attribute_id::kTopologyNames:
        case attribute_id::kSupportsMulticardDevices:
            return Road::capabilities;
        case sass::kAttrTopologyName:
            return Road::currentTopology;
        case sass::kAttrInitiallyConnectedChannels:
        case sass::kAttrRelayPositions:
        case sass::kAttrChannelIndices:
        case sass::kAttrRelayCounts:
        case sass::kAttrMuxList:
        case sass::kAttrCurrentConnections:
        case sass::kAttrCurrentLazyConnections:
            return Road::switchCore;
        default:
            return Road::registry;
    }
}

// Size of the driver's switch-state buffer, asked under a normal lock released uncommitted.
uint32_t switchStateSizeOf(iInterfaceProxy_switch& device) {
    sass::AutoSwitchStateBufferLock lock(&device, false);
    nKZVOLDS100::tStatus status;
    // A size of 0 means the driver holds no switch state; the caller treats this as a module never
    // reset.
    const uint32_t size = device.getSwitchStateBufferSize(status);
    nKZVOLDS100::tStatus::throwIfFailed(status);
    lock.release();
    return size;
}

std::string switchCoreAttributeString(iInterfaceProxy_switch& device,
                                      const ascapsu::CapabilitiesInterface& capabilities,
                                      const char* channelName, uint32_t attributeId) {
    // RAIISwitch reads the switch state and topology from the device and refuses a module never
    // reset, which is why the currentTopology road checks the size before coming here.
    sass::RAIISwitch switchAccess(&device, capabilities);
    const TopologyNameRange* topologyNames =
        topologyNameRanges().get(capabilities.getDeviceCaps().productId);
    // The container borrows pointers into switchAccess, so it must not outlive it; both end when
    // this function returns, after the text has been copied out.
    const sass::SessionlessAttributesContainer attributes(
        switchAccess.switchProxy(), &switchAccess.switchState(), &switchAccess.topology(),
        &switchAccess.relays(), topologyNames, &sass::topologyCache());
    return attributes.getAttributeString(attributeId, channelName);
}

}  // namespace

void sessionlessGetAttributeString(const char* interfacePath, const char* channelName,
                                   uint32_t attributeId, size_t bufferSize,
                                   size_t* bufferSizeNeeded, char* buffer) {
    // The road is chosen before anything is opened, so a registry id opens the module only once,
    // inside the context.
    const Road road = roadOf(attributeId);
    std::string text;
    if (road == Road::registry) {
        // The whole context: it opens the module itself.
        SessionlessContext context(interfacePath);
        // This is a typed registry read: an id or type the registry does not know raises inside,
        // so the text is copied only on success.
        sessionlessGetAttribute<std::string>(context, channelName, attributeId, &text);
        sass::copyStringToBuffer(text, bufferSize, bufferSizeNeeded, buffer);
        return;
    }
    // The device is closed when it leaves scope, after copyStringToBuffer has run, so the module
    // stays open while the text is built.
    const ListedDevice device = openListedDevice(interfacePath);
    const ascapsu::CapabilitiesInterface& capabilities = *device.capabilities;
    switch (road) {
        case Road::model:
            // The model name needs only the capability object; opening the device still refuses
            // paths that are not listed.
            text = capabilities.getDeviceCaps().modelName;
            break;
        case Road::capabilities:
            // The feature ids require an empty channel, and kNumberOfBanks reads the channel as a
            // topology name.
            text = SessionlessAttributesContainer(capabilities)
                       .getAttributeString(attributeId, channelName);
            break;
        case Road::currentTopology:
            // A module never reset has no topology, which is an answer, not an error.
            if (switchStateSizeOf(*device.proxy) != 0) {
                text = switchCoreAttributeString(*device.proxy, capabilities, channelName,
                                                 attributeId);
            }
            break;
        case Road::switchCore:
            text = switchCoreAttributeString(*device.proxy, capabilities, channelName, attributeId);
            break;
        // This case is never reached, because registry ids returned above; it is listed only so
        // the switch covers every road.
        case Road::registry:
            break;
    }
    sass::copyStringToBuffer(text, bufferSize, bufferSizeNeeded, buffer);
}

template <typename T>
void sessionlessGetAttribute(SessionlessContext& context, const char* channelName,
                             uint32_t attributeId, T* value) {
    requirePointer(value);
    // No switch-state lock is held around the read: the switch attributes take the device lock
    // themselves, for the channels' defaults and in the getters, and it is not re-entrant. The
    // layout check of the switch proxy refuses a buffer that was reset meanwhile.
    const ascapsu::CapabilitiesInterface& capabilities = context.capabilities();
    // These are references into the context, which outlives this call, so they stay valid
    // throughout.
    sass::RAIISwitch& switchAccess = context.switchAccess();
    sass::SwitchState& state = switchAccess.switchState();
    const sass::Topology& topology = switchAccess.topology();

    // Declared in this order so that the instrument attributes leave the registry first, then
    // the switch attributes, then the registry itself.
    atat::AttributeRegistry registry(kAttributeNotFound, kWrongAttributeType,
                                     Errors::internalSoftwareError);
    // The settling time is the model's default, cast to uint32_t. The container registers its
    // attributes into registry through the last argument.
    const sass::AttributeContainer switchAttributes(
        switchAccess.switchProxy(), &topology, &state.connectionStates,
        static_cast<uint32_t>(capabilities.getTimingCaps().defaultSettlingTime),
        &state.channelStates, &context.relays(), &context.driveBookkeeper(), false, &registry);
    // The relay count is the size of the topology's relay list; these attributes register into the
    // same registry.
    const AttributeContainer instrumentAttributes(
        context.proxy(), switchAccess.topologyCaps(), capabilities.getSignalCaps(),
        switchAccess.relays().size(), context.serialNumber(),
        capabilities.getDeviceCaps().modelName, topology, topology.initiallyConnectedChannels,
        registry);

    // The channel name is trimmed and resolved through the context's channel input processor, and
    // the registry lookup uses that result.
    const std::string channel =
        sass::trimChannelName(channelName, context.channels().inputProcessor());
    *value =
        registry.getAttribute<T>(static_cast<int32_t>(attributeId), channel.c_str()).getValue();
}

// The explicit instantiations keep the template body in this file; a T outside this list would
// fail at link time.
#define KZHX6_SESSIONLESS_ATTRIBUTE_TYPE(T) \
    template void sessionlessGetAttribute<T>(SessionlessContext&, const char*, uint32_t, T*);

KZHX6_SESSIONLESS_ATTRIBUTE_TYPE(std::string)
KZHX6_SESSIONLESS_ATTRIBUTE_TYPE(uint32_t)
KZHX6_SESSIONLESS_ATTRIBUTE_TYPE(int32_t)
KZHX6_SESSIONLESS_ATTRIBUTE_TYPE(double)
KZHX6_SESSIONLESS_ATTRIBUTE_TYPE(bool)

#undef KZHX6_SESSIONLESS_ATTRIBUTE_TYPE

}  // namespace kzhx6
