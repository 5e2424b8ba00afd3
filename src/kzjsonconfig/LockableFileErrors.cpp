/*
 * Builds and raises the two kzerr failures of the lockable file: one for a path that cannot be
 * opened and one for a read or write step that fails. Each function fills a static error location
 * under the same component, adds its comment, adds the errno only when it is non-zero, and then
 * raises, so neither returns.
 */
#include "kzjsonconfig/LockableFileErrors.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "errors/InternalError.h"
#include "kzvold/StatusCodes.h"

namespace kzjsonconfig {

namespace {

constexpr char kComponent[] = "kzswitch_sae";

// An errno of 0 adds nothing, so a failure with no system cause carries only its comment.
void addErrno(kzerr::Status& status, int error) {
    if (error != 0) {
        kzerr::addErrnoInternalError(status.appendPoint(2), error, status.growHandler());
    }
}

}  // namespace

void raiseFileOpenFailure(const std::string& path, int error) {
    // A function-local static, so the location is built on the first failure and shared by every
    // later call.
    static const kzerr::ErrorLocation location = {__FILE__, __LINE__, kComponent,
                                                  "nKZVOLDS100::tStatus::kResourceNotFound"};
    kzerr::ErrorBuilder failure(static_cast<int32_t>(nKZVOLDS100::kzvolderr_resourceNotFound),
                                location);
    failure.data().addComment("Failed to open file").addUsageString("kUsageTypeFilePath", path);
    addErrno(failure.status(), error);
    failure.raise();
}

void raiseFileAccessFailure(const char* comment, int error) {
    static const kzerr::ErrorLocation location = {__FILE__, __LINE__, kComponent,
                                                  "nKZVOLDS100::tStatus::kEndOfData"};
    kzerr::ErrorBuilder failure(static_cast<int32_t>(nKZVOLDS100::kzvolderr_capacityExceeded),
                                location);
    failure.data().addComment(comment);
    addErrno(failure.status(), error);
    failure.raise();
}

}  // namespace kzjsonconfig
