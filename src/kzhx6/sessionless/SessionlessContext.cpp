/*
 * Builds every part of a sessionless call in member order, each later part borrowing references
 * from earlier ones. The listed device and its model feed switchAccess_, and its relays, topology
 * and state then feed the sequencer, assembler, bookkeeper and the relay, channel, count and reset
 * APIs. A null command combiner is passed wherever a session would combine commands.
 */
#include "kzhx6/sessionless/SessionlessContext.h"

#include "kzhx6/utility/DeviceIdentity.h"
#include "sass/command/NullCommandCombiner.h"

namespace kzhx6 {

// The serial number walks the device list a second time. switchAccess_ must come after device_,
// because it dereferences the opened proxy.
SessionlessContext::SessionlessContext(const char* interfacePath)
    : device_(openListedDevice(interfacePath)),
      serialNumber_(readDeviceSerialNumber(interfacePath)),
      switchAccess_(device_.proxy.get(), *device_.capabilities),
      stepSequencer_(sass::makeRelayStepSequencer(*device_.capabilities)),
      assembler_(switchAccess_.relays()),
      driveBookkeeper_(switchAccess_.switchState().relayStates,
                       sass::relayDriveLimitOf(*device_.capabilities)),
      relays_(switchAccess_.switchProxy(), switchAccess_.relays(), stepSequencer_,
              sass::nullCommandCombiner(), assembler_, switchAccess_.topology().initialCloseRelays,
              driveBookkeeper_, switchAccess_.switchState().relayStates),
      channels_(switchAccess_.switchProxy(), stepSequencer_, sass::nullCommandCombiner(),
                assembler_, switchAccess_.topology(), driveBookkeeper_,
                switchAccess_.switchState()),
      relayCounts_(switchAccess_.switchProxy(), switchAccess_.relays()),
      softReset_(switchAccess_.switchProxy(),
                 static_cast<uint32_t>(device_.capabilities->getTimingCaps().defaultSettlingTime),
                 channels_, switchAccess_.switchState().channelStates) {}

SessionlessContext::~SessionlessContext() = default;

}  // namespace kzhx6
