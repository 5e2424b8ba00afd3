// Contact-resistance measurement, the stored resistance baselines, and the channels connected
// when the session was opened.

#include <cstdint>

#include "kzSwitchHX6.h"
#include "kzswitchHX6/frame/ExportFrame.h"
#include "kzswitchHX6/session/Session.h"

using kzswitchhx6::Session;

extern "C" {

// This goes through Session, while measuring and the baselines below go straight to the sessioned
// wrapper.
ViStatus kzSwitchHX6_RelayTest_InitializeForRelayTest(ViSession vi) {
    return kzswitchhx6::standardFrame<Session>(
        vi, [](Session& session) { session.initializeForRelayTest(); });
}

ViStatus kzSwitchHX6_RelayTest_ConfigureTestPorts(ViSession vi, ViInt32 testPort) {
    // Read unsigned, so that a negative port is as far out of range as a large one.
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        // For example, -1 arrives as 4294967295, so the session sees it as an out-of-range port
        // like any other large value.
        session.configureTestPorts(static_cast<uint32_t>(testPort));
    });
}

ViStatus kzSwitchHX6_RelayTest_IsPathDetected(ViSession vi, ViBoolean* pathDetected) {
    return kzswitchhx6::standardFrame<Session>(
        vi, [&](Session& session) { session.isPathDetected(pathDetected); });
}

// The reading is written by the sessioned wrapper into the caller's pointer, and nothing here
// checks it for null.
ViStatus kzSwitchHX6_RelayTest_MeasureResistance(ViSession vi,
                                                 ViReal64* measuredResistanceInOhms) {
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        session.getSessionedWrapper()->measureResistance(measuredResistanceInOhms);
    });
}

// The relay lists of the baselines go to the core library as the caller wrote them.
ViStatus kzSwitchHX6_RelayTest_ReadResistanceBaselines(ViSession vi, ViConstString relayList,
                                                       ViInt32 relayContacts[],
                                                       ViReal32* temperatureInDegCelsius,
                                                       ViInt32 relayCounts[],
                                                       ViReal64 resistancesInOhms[]) {
    // The array lengths and the null checks for the four outputs are left to the sessioned
    // wrapper; this only routes the call.
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        session.getSessionedWrapper()->readResistanceBaselines(
            relayList, relayContacts, temperatureInDegCelsius, relayCounts, resistancesInOhms);
    });
}

ViStatus kzSwitchHX6_RelayTest_WriteResistanceBaselines(ViSession vi, ViConstString relayList,
                                                        ViInt32 relayContacts[],
                                                        ViInt32 relayCounts[],
                                                        ViReal64 resistancesInOhms[],
                                                        ViReal32 temperatureInDegCelsius) {
    // The temperature is passed by value and goes last, after the arrays, which are read as
    // inputs.
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        session.getSessionedWrapper()->writeResistanceBaselines(
            relayList, relayContacts, relayCounts, resistancesInOhms, temperatureInDegCelsius);
    });
}

// The lambda returns the session's result, so the status that standardFrame reports is the one the
// session gave for this buffer.
ViStatus kzSwitchHX6_GetInitiallyConnectedChannelStateForROSK(ViSession vi, ViInt32 bufferSize,
                                                              ViChar channelState[]) {
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        return session.getInitiallyConnectedChannelState(bufferSize, channelState);
    });
}

}  // extern "C"
