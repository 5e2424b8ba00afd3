// Reading and clearing the last error of calls made without a status record.
#include "kzhx6.h"
#include "kzhx6/session/LastError.h"

extern "C" {

KZHX6_API size_t kzhx6_getLastErrorJSON(uint64_t session, char* buffer, size_t bufferSize) {
    return kzhx6::getLastErrorJSON(session, buffer, bufferSize);
}

KZHX6_API void kzhx6_clearLastError(uint64_t session) {
    kzhx6::clearLastError(session);
}

}  // extern "C"
