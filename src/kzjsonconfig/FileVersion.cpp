/*
 * Reads the declared format versions of a parsed configuration root and checks them against the
 * range this software handles.
 */
#include "kzjsonconfig/FileVersion.h"

#include "kzjsonconfig/ConfigurationErrors.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/JsonAccess.h"

namespace kzjsonconfig {

FileVersion checkFileVersion(const cJSON* root) {
    kzjsonlh::requireObject(root);
    // Presence is tested first, so that a missing member defaults to the file's version instead of
    // failing in getUInt32Member.
    const bool hasOldest = cJSON_GetObjectItem(root, keys::oldest_compatible_version) != nullptr;
    const uint32_t oldest =
        hasOldest ? kzjsonlh::getUInt32Member(root, keys::oldest_compatible_version) : 0;
    FileVersion file{kzjsonlh::getUInt32Member(root, keys::version), 0};
    file.oldestCompatible = hasOldest ? oldest : file.version;
    if (file.version < kOldestCompatibleVersion) {
        raiseSoftwareTooNewForFile(file.version);
    }
    if (file.oldestCompatible > kFormatVersion) {
        // With kFormatVersion 1, a file of version 3 that declares oldest 1 passes both checks.
        // One that declares oldest 2 fails here, and the error reports version 3.
        raiseFileTooNewForSoftware(file.version);
    }
    return file;
}

}  // namespace kzjsonconfig
