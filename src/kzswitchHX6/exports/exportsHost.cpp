// The graphical host's operations on a module named by its resource name, without an engine
// session: a failure's text goes into the host string handle given last.

#include <stdexcept>
#include <string>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "errors/ScopedStatus.h"
#include "kzSwitchHX6.h"
#include "kzswitchHX6/DriverComponent.h"
#include "kzswitchHX6/attributes/StoreHostString.h"
#include "kzswitchHX6/channels/ChannelLists.h"
#include "kzswitchHX6/exports/HostText.h"
#include "kzswitchHX6/frame/StatusFromCurrentException.h"
#include "kzsstutf8/MbsToUtf8.h"
#include "kzswitchHX6/sessionless/DeviceAccess.h"
#include "kzswitchHX6/sessionless/Sessionless.h"

using kzswitchhx6::Sessionless;
using kzswitchhx6::SessionlessDevice;

namespace {

constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
constexpr int32_t kInvalidValue = static_cast<int32_t>(0xBFFA0010u);

// The public handle and the core's have the same layout.
kzswitchhx6::HostStringHandle hostHandle(kzSwitchHX6_HostStringHandle handle) {
    return reinterpret_cast<kzswitchhx6::HostStringHandle>(handle);
}

// The bare frame whose failure is also rendered into the caller's handle, in the host's
// encoding (a character it cannot represent reaches it as '?'); after success the handle is not
// touched. A null handle is refused before anything
// else, the host included: a text stored through it could never reach the caller.
template <typename Body>
ViStatus hostFrame(kzSwitchHX6_HostStringHandle errorDescription, Body&& body) {
    if (errorDescription == nullptr) {
        return kNullPointer;
    }
    kzerr::ScopedStatus status;
    try {
        body();
    } catch (...) {
        kzswitchhx6::statusFromCurrentException(status);
        try {
            kzswitchhx6::storeHostString(kzswitchhx6::hostErrorText(status),
                                         hostHandle(errorDescription), true);
        } catch (...) {
            // Outside the host, or a host that could not take it: the code still tells.
        }
    }
    return status.code;
}

// The module checked for its configured topology, then operation(sessionless, device).
template <typename Operation>
ViStatus onCheckedModule(ViConstString resourceName,
                         kzSwitchHX6_HostStringHandle errorDescription, Operation&& operation) {
    return hostFrame(errorDescription, [&] {
        SessionlessDevice device(resourceName);
        kzswitchhx6::checkConfiguredTopology(device.binding(), device.lookup());
        Sessionless sessionless(&device.binding());
        operation(sessionless, device);
    });
}

// The one count that the host supplies; the core counts without a sign.
uint32_t relayCountOf(ViInt32 relayCount) {
    static const kzerr::ErrorLocation kLocation = {
        __FILE__, __LINE__, kzswitchhx6::kDriverComponent, "seas_constants::ERR_INVALID_VALUE"};
    if (relayCount < 0) {
        kzerr::ErrorBuilder error(kInvalidValue, kLocation);
        error.data().addUsageInt32("kUsageTypeInvalidValue", relayCount);
        error.raise();
    }
    return static_cast<uint32_t>(relayCount);
}

}  // namespace

extern "C" {

ViStatus GD_kzSwitchHX6_WaitForDebounce(ViConstString resourceName,
                                        kzSwitchHX6_HostStringHandle errorDescription) {
    return onCheckedModule(resourceName, errorDescription,
                           [](Sessionless&, SessionlessDevice& device) {
                               device.binding().waitForSettle(
                                   kzswitchhx6::kSessionlessSettleWaitMs);
                           });
}

ViStatus GD_kzSwitchHX6_RelayControl(ViConstString resourceName, ViConstString relayName,
                                     ViInt32 relayAction, ViBoolean waitForDebounce,
                                     kzSwitchHX6_HostStringHandle errorDescription) {
    return onCheckedModule(resourceName, errorDescription,
                           [&](Sessionless& sessionless, SessionlessDevice&) {
                               sessionless.relayControl(kzswitchhx6::callerTextToUtf8(relayName),
                                                        relayAction, waitForDebounce);
                           });
}

ViStatus GD_kzSwitchHX6_Connect(ViConstString resourceName, ViConstString channel1,
                                ViConstString channel2, ViBoolean waitForDebounce,
                                kzSwitchHX6_HostStringHandle errorDescription) {
    return onCheckedModule(resourceName, errorDescription,
                           [&](Sessionless& sessionless, SessionlessDevice&) {
                               sessionless.connect(channel1, channel2, waitForDebounce);
                           });
}

ViStatus GD_kzSwitchHX6_Disconnect(ViConstString resourceName, ViConstString channel1,
                                   ViConstString channel2, ViBoolean waitForDebounce,
                                   kzSwitchHX6_HostStringHandle errorDescription) {
    return onCheckedModule(resourceName, errorDescription,
                           [&](Sessionless& sessionless, SessionlessDevice&) {
                               sessionless.disconnect(channel1, channel2, waitForDebounce);
                           });
}

ViStatus GD_kzSwitchHX6_DisconnectAll(ViConstString resourceName, ViBoolean waitForDebounce,
                                      kzSwitchHX6_HostStringHandle errorDescription) {
    return onCheckedModule(resourceName, errorDescription,
                           [&](Sessionless& sessionless, SessionlessDevice&) {
                               sessionless.disconnectAll(waitForDebounce);
                           });
}

ViStatus GD_kzSwitchHX6_GetAttributeString(ViConstString resourceName, ViAttr attributeId,
                                           ViConstString channelName,
                                           kzSwitchHX6_HostStringHandle attributeValue,
                                           kzSwitchHX6_HostStringHandle errorDescription) {
    // A value that could not be delivered must not read as success.
    if (attributeValue == nullptr) {
        return kNullPointer;
    }
    return onCheckedModule(resourceName, errorDescription,
                           [&](Sessionless& sessionless, SessionlessDevice&) {
                               sessionless.getAttributeStringToHost(attributeId, channelName,
                                                                    hostHandle(attributeValue));
                           });
}

ViStatus GD_kzSwitchHX6_SetRelayCount(ViConstString resourceName, ViConstString relayName,
                                      ViInt32 relayCount,
                                      kzSwitchHX6_HostStringHandle errorDescription) {
    return onCheckedModule(
        resourceName, errorDescription, [&](Sessionless&, SessionlessDevice& device) {
            const std::string relay = kzswitchhx6::callerTextToUtf8(relayName);
            // One count is supplied: a list would make the core store what lies beyond it.
            kzswitchhx6::requireSingleRelayName(relay.c_str());
            const uint32_t count = relayCountOf(relayCount);
            device.binding().setRelayCounts(relay.c_str(), &count);
        });
}

ViStatus GD_kzSwitchHX6_ResetWithTopology(ViConstString resourceName, ViConstString topology,
                                          kzSwitchHX6_HostStringHandle errorDescription) {
    // No configured-topology check: the module is about to be reset anyway.
    return hostFrame(errorDescription, [&] {
        SessionlessDevice device(resourceName);
        if (topology == nullptr) {
            throw std::invalid_argument("null topology");
        }
        kzswitchhx6::resetToTopology(device.binding(), device.lookup(), topology);
    });
}

}  // extern "C"
