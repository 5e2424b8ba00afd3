/*
 * Turns shared-state failures into status errors for the kzswitchHX6 component. A corrupt table
 * and an oversized table share one code and differ only in their elaboration text. Directory and
 * segment faults become kzvolderr_osFault, with errno details attached when an errno is known.
 * Each reporter adds details only when setError accepts the error.
 */
#include "kzslid/shared/SharedStateErrors.h"

#include <cerrno>
#include <new>

#include "errors/ErrorDetails.h"
#include "errors/InternalError.h"
#include "kzvold/StatusCodes.h"

namespace kzslid {
namespace {

constexpr char kComponent[] = "kzswitchHX6";

void reportValueNotSupported(kzerr::Status& status, int line, const char* elaboration) {
    // Built on each call instead of as a static, because the line differs from one caller to the
    // next.
    const kzerr::ErrorLocation location = {__FILE__, line, kComponent, "ERR_VALUE_NOT_SUPPORTED"};
    if (status.setError(kValueNotSupported, location)) {
        kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status)
            .addElaboration(elaboration);
    }
}

}  // namespace

void reportCorruptTable(kzerr::Status& status, int line) {
    reportValueNotSupported(status, line, "Corrupt session information table");
}

void reportOversizedTable(kzerr::Status& status, int line) {
    reportValueNotSupported(status, line, "Oversized session information table data section");
}

void reportStateDirectoryFault(kzerr::Status& status, const std::string& path, int error,
                               int line) {
    const kzerr::ErrorLocation location = {__FILE__, line, kComponent, "kzvolderr_osFault"};
    // When setError does not take the error, nothing is added to the status.
    if (!status.setError(static_cast<int32_t>(nKZVOLDS100::kzvolderr_osFault), location)) {
        return;
    }
    kzerr::OrderedDataCursor data =
        kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status);
    data.addUsageString("kUsageTypeFilePath", path);
    try {
        // ELOOP and ENOTDIR are what an open with O_NOFOLLOW and O_DIRECTORY gives for a link or a
        // non-directory in a level's place.
        data.addComment((path + (error == ELOOP || error == ENOTDIR
                                     ? " is a symbolic link or no directory"
                                     : " cannot be opened"))
                            .c_str());
    } catch (const std::bad_alloc&) {
        // The path is named already.
    }
    // Error 0 means no errno is known, so no internal error is attached.
    if (error != 0) {
        kzerr::addErrnoInternalError(status.appendPoint(2), error, status.growHandler());
    }
}

void reportSegmentFault(kzerr::Status& status, int error, int line) {
    const kzerr::ErrorLocation location = {__FILE__, line, kComponent, "kzvolderr_osFault"};
    if (!status.setError(static_cast<int32_t>(nKZVOLDS100::kzvolderr_osFault), location)) {
        return;
    }
    kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status);
    // As above: the errno details are attached only when an errno is known.
    if (error != 0) {
        kzerr::addErrnoInternalError(status.appendPoint(2), error, status.growHandler());
    }
}

}  // namespace kzslid
