/*
 * Adapts the platform semaphore to the status-record interface. Each call that can fail goes
 * through a PlatformStatusBridge, which passes the record's error in and hands a new failure back.
 */
#include "kzslid/ipc/CrossProcessSemaphore.h"

#include "kzslid/ipc/PlatformStatusBridge.h"

namespace kzslid {

namespace {

// The temporary bridge lives until the end of the full expression, so a failure in the member's
// constructor reaches status once the member is built.
nKZVOLDS100::tStatus& platformOf(PlatformStatusBridge&& bridge) { return bridge.platform(); }

}  // namespace

CrossProcessSemaphore::CrossProcessSemaphore(const char* name, int kind, kzerr::Status& status)
    : semaphore_(0, name, kind, platformOf(PlatformStatusBridge(status))) {}

void CrossProcessSemaphore::wait(kzerr::Status& status) {
    // The platform wait takes no status, so an error on entry skips the wait.
    if (!status.isError()) {
        semaphore_.wait();
    }
}

bool CrossProcessSemaphore::timedWait(uint32_t milliseconds, kzerr::Status& status) {
    PlatformStatusBridge bridge(status);
    return semaphore_.timedWait(milliseconds, bridge.platform());
}

void CrossProcessSemaphore::post() { semaphore_.post(); }

}  // namespace kzslid
