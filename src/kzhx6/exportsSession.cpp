// Opening and closing sessions.
#include "ExportStatus.h"
#include "kzhx6.h"
#include "kzhx6/session/CloseSession.h"
#include "kzhx6/session/OpenSession.h"

extern "C" {

// Each export adapts the caller's status record with statusOf and returns the open or close
// function's code unchanged, with no frame of its own.
KZHX6_API int32_t kzhx6_openSession(const char* interfacePath, uint64_t* sessionHandlePtr,
                                    kzerr_Status* status) {
    return kzhx6::openSession(interfacePath, sessionHandlePtr, kzhx6::statusOf(status));
}

// resourceName is passed on as a non-const pointer, just as the export receives it.
KZHX6_API int32_t kzhx6_openSimulated(char* resourceName, const char* topology,
                                      uint64_t* sessionHandlePtr, kzerr_Status* status) {
    return kzhx6::openSimulated(resourceName, topology, sessionHandlePtr, kzhx6::statusOf(status));
}

KZHX6_API int32_t kzhx6_openSimulatedWithDeviceState(const char* interfacePath,
                                                     uint64_t* sessionHandlePtr,
                                                     kzerr_Status* status) {
    return kzhx6::openSimulatedWithDeviceState(interfacePath, sessionHandlePtr,
                                               kzhx6::statusOf(status));
}

// Closing uses the same statusOf adaptation; the handle is passed by value.
KZHX6_API int32_t kzhx6_closeSession(uint64_t session, kzerr_Status* status) {
    return kzhx6::closeSession(session, kzhx6::statusOf(status));
}

}  // extern "C"
