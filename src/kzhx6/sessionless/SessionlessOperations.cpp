/*
 * Carries out the sessionless operations that need more than one call on a context: reset to a
 * topology, self test, listing interface paths, and reading the current topology name. Each
 * ListedDevice is a local that closes the module when the function leaves, whether it returns or
 * throws.
 */
#include "kzhx6/sessionless/SessionlessOperations.h"

#include <stdexcept>
#include <string>

#include "errors/Exception.h"
#include "kzhx6/session/ResetToTopology.h"
#include "kzhx6/sessionless/ListedDevice.h"
#include "kzhx6/utility/DeviceIdentity.h"
#include "kzjsonconfig/VOLDDeviceIteratorWithBusToken.h"
#include "kzvold/tStatus.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"
#include "sass/utility/stringUtilities.h"

namespace kzhx6 {

void sessionlessReset(const char* interfacePath, const char* topology) {
    const ListedDevice device = openListedDevice(interfacePath);
    if (topology == nullptr) {
        // Reported as the internal software error that a text made from null would give.
        throw std::invalid_argument("Null Pointer - variable name: topology");
    }
    resetToTopology(*device.proxy, *device.capabilities, topology);
}

void sessionlessSelfTest(const char* interfacePath) {
    const ListedDevice device = openListedDevice(interfacePath);
    nKZVOLDS100::tStatus status;
    // selfTest reports only through the status; throwIfFailed turns its failure code into the
    // error.
    device.proxy->selfTest(status);
    nKZVOLDS100::tStatus::throwIfFailed(status);
}

void sessionlessDeviceInterfacePaths(size_t bufferSize, size_t* bufferSizeNeeded, char* buffer) {
    std::string paths;
    bool first = true;
    for (kzjsonconfig::internal::VOLDDeviceIteratorWithBusToken devices(kDriverInterfaceName);
         !devices.atEnd(); devices.next()) {
        std::string path;
        try {
            path = devices.interfacePath();
        } catch (const kzerr::ExceptionBase&) {
            // A module unplugged since the listing: it must not hide the others.
            continue;
        }
        // Commas go only between paths, so entries skipped by the catch leave no empty slot; two
        // readable paths A and B give "A,B".
        if (!first) {
            paths += ',';
        }
        first = false;
        paths += path;
    }
    sass::copyStringToBuffer(paths, bufferSize, bufferSizeNeeded, buffer);
}

void sessionlessCurrentTopology(SessionlessContext& context, size_t bufferSize,
                                size_t* bufferSizeNeeded, char* buffer) {
    sass::AutoSwitchStateBufferLock lock(context.switchAccess().switchProxy(), false);
    // The name is copied into a std::string while the lock is held, so the buffer is not read
    // after release; c_str() stops at the first zero byte.
    const std::string name = context.switchAccess().switchState().name.c_str();
    lock.release();
    sass::copyStringToBuffer(name, bufferSize, bufferSizeNeeded, buffer);
}

}  // namespace kzhx6
