/*
 * Composes everything a session needs over its module. The switch access is built over the owned
 * proxy and capabilities, and the sequencer, assembler, registry, drive bookkeeper and the
 * attribute, relay, channel, count and resistance parts are wired to it and to each other by
 * reference. Members are built in header declaration order, not in the order written here, so each
 * one may only take members declared before it.
 */
#include "kzhx6/session/SessionParts.h"

#include <utility>

#include "kzhx6/session/ErrorCodes.h"
#include "sass/command/NullCommandCombiner.h"

namespace kzhx6 {

// registry_ precedes both attribute containers that register into it. driveBookkeeper_ precedes
// relays_, switchAttributes_ and channels_, which hold it. Moving a member earlier in the header
// would hand it an unbuilt one.
SessionParts::SessionParts(std::unique_ptr<iInterfaceProxy_kzhx6> proxy,
                           const ascapsu::CapabilitiesInterface& capabilities,
                           const std::string& serialNumber, bool infiniteRelayDriveAllowed,
                           std::unique_ptr<devicewindow::DeviceWindow> window)
    : proxy_(std::move(proxy)),
      window_(std::move(window)),
      capabilities_(capabilities),
      infiniteRelayDriveAllowed_(infiniteRelayDriveAllowed),
      switchAccess_(proxy_.get(), capabilities),
      stepSequencer_(sass::makeRelayStepSequencer(capabilities)),
      assembler_(switchAccess_.relays()),
      registry_(kAttributeNotFound, kWrongAttributeType, Errors::internalSoftwareError),
      instrumentAttributes_(*proxy_, switchAccess_.topologyCaps(), capabilities.getSignalCaps(),
                            switchAccess_.relays().size(), serialNumber,
                            capabilities.getDeviceCaps().modelName, switchAccess_.topology(),
                            switchAccess_.topology().initiallyConnectedChannels, registry_),
      driveBookkeeper_(switchAccess_.switchState().relayStates,
                       sass::relayDriveLimitOf(capabilities)),
      relays_(switchAccess_.switchProxy(), switchAccess_.relays(), stepSequencer_,
              sass::nullCommandCombiner(), assembler_, switchAccess_.topology().initialCloseRelays,
              driveBookkeeper_, switchAccess_.switchState().relayStates),
      switchAttributes_(switchAccess_.switchProxy(), &switchAccess_.topology(),
                        &switchAccess_.switchState().connectionStates,
                        static_cast<uint32_t>(capabilities.getTimingCaps().defaultSettlingTime),
                        &switchAccess_.switchState().channelStates, &relays_, &driveBookkeeper_,
                        infiniteRelayDriveAllowed, &registry_),
      channels_(switchAccess_.switchProxy(), stepSequencer_, sass::nullCommandCombiner(),
                assembler_, switchAccess_.topology(), driveBookkeeper_,
                switchAccess_.switchState()),
      relayCounts_(switchAccess_.switchProxy(), switchAccess_.relays()),
      resistanceMeasurements_(*proxy_),
      resistanceBaselines_(switchAccess_.switchProxy(), switchAccess_.relays(), *window_) {}

// Reverse order tears down resistanceBaselines_, which uses *window_, and every part using the
// proxy before window_ and then proxy_ go.
SessionParts::~SessionParts() = default;

}  // namespace kzhx6
