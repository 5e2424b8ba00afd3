/*
 * Builds and throws the configuration's errors through kzerr::ErrorBuilder. Each raiser picks a
 * code and a location that names that code, attaches the usage items its message needs (a token,
 * an alias or the three format versions), and then raises. The two version errors share one
 * helper, so both carry the same items.
 */
#include "kzjsonconfig/ConfigurationErrors.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzjsonconfig/FileVersion.h"
#include "kzvold/StatusCodes.h"

namespace kzjsonconfig {

namespace {

// Both version failures carry the file's version next to kFormatVersion and
// kOldestCompatibleVersion, so the message can show the supported range beside what the file
// declares.
[[noreturn]] void raiseVersionError(int32_t code, const kzerr::ErrorLocation& location,
                                    uint32_t fileVersion) {
    kzerr::ErrorBuilder error(code, location);
    error.data()
        .addUsageUInt32("kUsageTypeFileVersion", fileVersion)
        .addUsageUInt32("kUsageTypeSupportedVersion", kFormatVersion)
        .addUsageUInt32("kUsageTypeOldestCompatibleVersion", kOldestCompatibleVersion);
    error.raise();
}

}  // namespace

void raiseDeviceEntryNotFound(const char* token) {
    kzerr::ErrorBuilder error(kzpql::kErrorDeviceEntryNotFound,
                              KZ_ERROR_LOCATION("kzpql::kErrorDeviceEntryNotFound"));
    error.data().addUsageString("kUsageTypeToken", token);
    error.raise();
}

void raiseTokenCollision(const char* token) {
    // This failure uses an nKZVOLDS100 status code rather than a kzpql code. The cast turns the
    // enumerator into the int32_t that the builder takes.
    kzerr::ErrorBuilder error(static_cast<int32_t>(nKZVOLDS100::kzvolderr_objectNameCollision),
                              KZ_ERROR_LOCATION("kzvolderr_objectNameCollision"));
    error.data().addUsageString("kUsageTypeToken", token);
    error.raise();
}

void raiseAliasCollision(const char* alias) {
    kzerr::ErrorBuilder error(kzpql::kErrorAliasCollision,
                              KZ_ERROR_LOCATION("kzpql::kErrorAliasCollision"));
    error.data().addUsageString("kUsageTypeDuplicateAlias", alias);
    error.raise();
}

void raiseSoftwareTooNewForFile(uint32_t fileVersion) {
    raiseVersionError(kzpql::kErrorSoftwareTooNewForFile,
                      KZ_ERROR_LOCATION("kzpql::kErrorSoftwareTooNewForFile"), fileVersion);
}

void raiseFileTooNewForSoftware(uint32_t fileVersion) {
    raiseVersionError(kzpql::kErrorFileTooNewForSoftware,
                      KZ_ERROR_LOCATION("kzpql::kErrorFileTooNewForSoftware"), fileVersion);
}

void raiseCannotAddNonSimulatedDevice() {
    kzerr::ErrorBuilder error(kzpql::kErrorCannotAddNonSimulatedDevice,
                              KZ_ERROR_LOCATION("kzpql::kErrorCannotAddNonSimulatedDevice"));
    // No usage items are added, because these three failures take no argument from the caller.
    error.data();
    error.raise();
}

void raiseDevCannotBeAccessed() {
    kzerr::ErrorBuilder error(kzpql::kErrorDevCannotBeAccessed,
                              KZ_ERROR_LOCATION("kzpql::kErrorDevCannotBeAccessed"));
    error.data();
    error.raise();
}

void raiseCannotRemovePresentDevice() {
    kzerr::ErrorBuilder error(kzpql::kErrorCannotRemovePresentDevice,
                              KZ_ERROR_LOCATION("kzpql::kErrorCannotRemovePresentDevice"));
    error.data();
    error.raise();
}

}  // namespace kzjsonconfig
