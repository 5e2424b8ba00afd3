// Resistance measurement and the stored resistance baselines of a session.
#include "SessionExport.h"
#include "kzhx6.h"

extern "C" {

// Each resistance export runs one call on the session parts through onSessionParts and returns
// that function's code. initialize takes no arguments, so the lambda captures nothing.
KZHX6_API int32_t kzhx6_initializeResistanceMeasurements(uint64_t session, kzerr_Status* status) {
    return kzhx6::onSessionParts(session, status, [](kzhx6::SessionParts& parts) {
        parts.resistanceMeasurements().initialize();
    });
}

KZHX6_API int32_t kzhx6_configureResistanceMeasurementsTestPorts(uint64_t session,
                                                                 uint32_t testPorts,
                                                                 kzerr_Status* status) {
    // testPorts is captured by value and passed to configureTestPorts exactly as the caller gave
    // it.
    return kzhx6::onSessionParts(session, status, [testPorts](kzhx6::SessionParts& parts) {
        parts.resistanceMeasurements().configureTestPorts(testPorts);
    });
}

KZHX6_API int32_t kzhx6_measureResistance(uint64_t session, double* measuredResistanceInOhms,
                                          kzerr_Status* status) {
    return kzhx6::onSessionParts(
        session, status, [measuredResistanceInOhms](kzhx6::SessionParts& parts) {
            // The caller's pointer goes to measure as the place for the result; this wrapper reads
            // nothing through it.
            parts.resistanceMeasurements().measure(measuredResistanceInOhms);
        });
}

KZHX6_API int32_t kzhx6_readResistanceBaselines(uint64_t session, const char* relayList,
                                                const int32_t* relayContacts,
                                                float* temperatureInDegCelsius,
                                                int32_t* relayCounts, double* resistancesInOhms,
                                                kzerr_Status* status) {
    // read takes the temperature as a pointer in third place, while write below takes it by value
    // in last place. The other arguments are passed in the order the export declares them.
    return kzhx6::onSessionParts(session, status, [&](kzhx6::SessionParts& parts) {
        parts.resistanceBaselines().read(relayList, relayContacts, temperatureInDegCelsius,
                                         relayCounts, resistancesInOhms);
    });
}

KZHX6_API int32_t kzhx6_writeResistanceBaselines(uint64_t session, const char* relayList,
                                                 const int32_t* relayContacts,
                                                 const int32_t* relayCounts,
                                                 const double* resistancesInOhms,
                                                 float temperatureInDegCelsius,
                                                 kzerr_Status* status) {
    return kzhx6::onSessionParts(session, status, [&](kzhx6::SessionParts& parts) {
        // All five inputs are passed in the export's own order; nothing is copied or checked in
        // this wrapper.
        parts.resistanceBaselines().write(relayList, relayContacts, relayCounts, resistancesInOhms,
                                          temperatureInDegCelsius);
    });
}

}  // extern "C"
