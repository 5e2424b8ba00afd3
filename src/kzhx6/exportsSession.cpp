// Opening and closing sessions.
#include "ExportStatus.h"
#include "kzhx6.h"
#include "kzhx6/session/CloseSession.h"

extern "C" {

KZHX6_API int32_t kzhx6_closeSession(uint64_t session, kzerr_Status* status) {
    return kzhx6::closeSession(session, kzhx6::statusOf(status));
}

}  // extern "C"
