#pragma once

#include <string>

#include <boost/core/noncopyable.hpp>

#include "capabilities/CapabilitiesInterface.h"
#include "kzhx6/command/HX6CommandAssembler.h"
#include "kzhx6/sessionless/ListedDevice.h"
#include "sass/RAIISwitch/RAIISwitch.h"
#include "sass/apis/ChannelAPI.h"
#include "sass/apis/RelayAPI.h"
#include "sass/apis/RelayCountAPI.h"
#include "sass/apis/SoftResetAPI.h"
#include "sass/command/RelayDriveBookkeeper.h"
#include "sass/command/RelayStepSequencer.h"

namespace kzhx6 {

// What one call without a session composes over a module named by its interface path: the same
// parts a session keeps, built on entry in member order and destroyed in reverse before the
// call returns; the device closes last. Nothing of the module stays open between calls: the
// state that links them lives in the driver's switch-state buffer.
class SessionlessContext : private boost::noncopyable {
public:
    // Every failure is a kzerr::Exception, raised after the parts already built are gone:
    // those of openListedDevice, then the serial number, then the switch-state buffer (a module
    // never reset: 0xBFFA001D; a buffer naming no topology of the model is refused likewise).
    explicit SessionlessContext(const char* interfacePath);
    ~SessionlessContext();

    iInterfaceProxy_kzhx6& proxy() { return *device_.proxy; }
    const ascapsu::CapabilitiesInterface& capabilities() const { return *device_.capabilities; }
    const std::string& serialNumber() const { return serialNumber_; }
    sass::RAIISwitch& switchAccess() { return switchAccess_; }
    sass::RelayDriveBookkeeper& driveBookkeeper() { return driveBookkeeper_; }
    sass::RelayAPI& relays() { return relays_; }
    sass::ChannelAPI& channels() { return channels_; }
    sass::RelayCountAPI& relayCounts() { return relayCounts_; }
    sass::SoftResetAPI& softReset() { return softReset_; }

private:
    ListedDevice device_;
    std::string serialNumber_;
    sass::RAIISwitch switchAccess_;
    sass::RelayStepSequencer stepSequencer_;
    HX6CommandAssembler assembler_;
    sass::RelayDriveBookkeeper driveBookkeeper_;
    sass::RelayAPI relays_;
    sass::ChannelAPI channels_;
    sass::RelayCountAPI relayCounts_;
    sass::SoftResetAPI softReset_;
};

}  // namespace kzhx6
