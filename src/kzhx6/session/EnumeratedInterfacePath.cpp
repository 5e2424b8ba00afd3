/*
 * Walks the driver's interface enumeration and compares each readable entry's stored path with the
 * caller's, returning true at the first exact match.
 */
#include "kzhx6/session/EnumeratedInterfacePath.h"

#include <cstring>

#include "kzhx6/utility/DeviceIdentity.h"
#include "kzvold/tDeviceInterfaceIterator.h"
#include "kzvold/tStatus.h"

namespace kzhx6 {

bool isEnumeratedInterfacePath(const char* interfacePath) {
    // strlen needs a non-null, terminated path. Example: a 10-byte path matches only an entry
    // whose stored length is 11.
    const size_t length = std::strlen(interfacePath);
    nKZVOLD000::tDeviceInterfaceIterator devices;
    nKZVOLDS100::tStatus status;
    devices.globDeviceInterfaces(kDriverInterfaceName, status);
    // Only a failed enumeration is raised; an entry whose path cannot be read is skipped below.
    nKZVOLDS100::tStatus::throwIfFailed(status);
    for (; !devices.atEnd(); devices.next()) {
        nKZVOLD000::tInterfacePathText listed{};
        nKZVOLDS100::tStatus entry;
        devices.readInterfacePath(listed, entry);
        // The stored length counts the terminating NUL; a path with a NUL inside never matches.
        if (!entry.isError() && listed.length == length + 1 &&
            std::memcmp(listed.text, interfacePath, length) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace kzhx6
