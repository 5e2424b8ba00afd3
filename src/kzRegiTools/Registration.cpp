/*
 * Stores an object's registered version range together with its lock, and judges each requested
 * version against that range.
 */
#include "kzRegiTools/Registration.h"

#include "kzRegiTools/StatusCodes.h"

namespace kzregitools {

// The lock's constructor receives the status, so a failed lock shows up there once construction
// ends.
Registration::Registration(const RegisteredVersions& versions, nKZVOLDS100::tStatus& status)
    : versioned_(versions.versioned),
      version_(versions.version),
      oldestCompatible_(versions.oldestCompatible),
      lock_(status) {}

void Registration::checkVersion(const Version& requested, nKZVOLDS100::tStatus& status) const {
    if (status.isError()) {
        return;
    }
    const bool requestedNone = requested == kNullVersion;
    if (requestedNone) {
        if (versioned_) {
            KZVOLD_SET_STATUS(status, kVersionRequired);
        }
        return;
    }
    if (!versioned_) {
        KZVOLD_SET_STATUS(status, kVersionNotRegistered);
    } else if (requested < oldestCompatible_) {
        KZVOLD_SET_STATUS(status, kVersionIncompatible);
    } else if (requested > version_) {
        KZVOLD_SET_STATUS(status, kVersionNewerThanObject);
    }
}

}  // namespace kzregitools
