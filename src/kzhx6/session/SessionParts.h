#pragma once

#include <memory>
#include <string>

#include <boost/core/noncopyable.hpp>

#include "atat/AttributeRegistry.h"
#include "capabilities/CapabilitiesInterface.h"
#include "deviceWindow/DeviceWindow.h"
#include "kzhx6/command/HX6CommandAssembler.h"
#include "kzhx6/instrumentAPI/AttributeContainer.h"
#include "kzhx6/instrumentAPI/ResistanceBaselinesAPI.h"
#include "kzhx6/instrumentAPI/ResistanceMeasurementsAPI.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_kzhx6.h"
#include "sass/RAIISwitch/RAIISwitch.h"
#include "sass/apis/ChannelAPI.h"
#include "sass/apis/RelayAPI.h"
#include "sass/apis/RelayCountAPI.h"
#include "sass/attributes/AttributeContainer.h"
#include "sass/command/RelayDriveBookkeeper.h"
#include "sass/command/RelayStepSequencer.h"

namespace kzhx6 {

// Attribute registry codes of a session.
inline constexpr int32_t kAttributeNotFound = static_cast<int32_t>(0xBFFA0012u);
inline constexpr int32_t kWrongAttributeType = static_cast<int32_t>(0xBFFA0015u);

// Everything a session composes over its module, built in member order and destroyed in reverse:
// the owned proxy and window first in, last out.
class SessionParts : private boost::noncopyable {
public:
    // Takes the proxy and window over before anything else is built, so a construction that
    // fails part way deletes them with what was built so far. The switch-state buffer must name
    // one of the model's topologies (else 0xBFFA001D).
    SessionParts(std::unique_ptr<iInterfaceProxy_kzhx6> proxy,
                 const ascapsu::CapabilitiesInterface& capabilities,
                 const std::string& serialNumber, bool infiniteRelayDriveAllowed,
                 std::unique_ptr<devicewindow::DeviceWindow> window);
    ~SessionParts();

    iInterfaceProxy_kzhx6& proxy() { return *proxy_; }
    devicewindow::DeviceWindow& window() { return *window_; }
    const ascapsu::CapabilitiesInterface& capabilities() const { return capabilities_; }
    sass::RAIISwitch& switchAccess() { return switchAccess_; }
    atat::AttributeRegistry& registry() { return registry_; }
    sass::RelayDriveBookkeeper& driveBookkeeper() { return driveBookkeeper_; }
    sass::RelayAPI& relays() { return relays_; }
    sass::ChannelAPI& channels() { return channels_; }
    sass::RelayCountAPI& relayCounts() { return relayCounts_; }
    ResistanceMeasurementsAPI& resistanceMeasurements() { return resistanceMeasurements_; }
    ResistanceBaselinesAPI& resistanceBaselines() { return resistanceBaselines_; }
    bool infiniteRelayDriveAllowed() const { return infiniteRelayDriveAllowed_; }

private:
    std::unique_ptr<iInterfaceProxy_kzhx6> proxy_;
    std::unique_ptr<devicewindow::DeviceWindow> window_;
    const ascapsu::CapabilitiesInterface& capabilities_;
    bool infiniteRelayDriveAllowed_;
    sass::RAIISwitch switchAccess_;
    sass::RelayStepSequencer stepSequencer_;
    HX6CommandAssembler assembler_;
    atat::AttributeRegistry registry_;
    AttributeContainer instrumentAttributes_;
    sass::RelayDriveBookkeeper driveBookkeeper_;
    sass::RelayAPI relays_;
    sass::AttributeContainer switchAttributes_;
    sass::ChannelAPI channels_;
    sass::RelayCountAPI relayCounts_;
    ResistanceMeasurementsAPI resistanceMeasurements_;
    ResistanceBaselinesAPI resistanceBaselines_;
};

}  // namespace kzhx6
