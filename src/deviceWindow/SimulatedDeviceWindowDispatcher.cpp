/*
 * Routes named device-window operations to registered windows. lookUp finds the window by name
 * through the inherited findObject, and each operation then calls the window's method of the same
 * name with the same arguments. Device windows register with an empty version record.
 */
#include "deviceWindow/SimulatedDeviceWindowDispatcher.h"

namespace kzregitools {

void RegistrationTraits<devicewindow::DeviceWindow>::describe(
    devicewindow::DeviceWindow& /*window*/, RegisteredVersions& versions,
    nKZVOLDS100::tStatus& /*status*/) {
    // Overwrites whatever the caller passed with a default-built record, whatever the window.
    versions = RegisteredVersions{};
}

}  // namespace kzregitools

namespace devicewindow {

using nKZVOLDS100::tStatus;

// Null is returned whenever the status holds an error after the search, including an error the
// caller passed in, so no operation below touches a window on a failed or earlier-failed status.
DeviceWindow* SimulatedDeviceWindowDispatcher::lookUp(const char* name, tStatus& status) {
    DeviceWindow* window = nullptr;
    findObject(name, window, status);
    return status.isError() ? nullptr : window;
}

void SimulatedDeviceWindowDispatcher::read(const char* name, uint64_t offset, uint64_t size,
                                           uint8_t* out, tStatus& status) {
    // A null result means the status already carries the lookup's error, so nothing more is done.
    if (DeviceWindow* window = lookUp(name, status)) {
        window->read(offset, size, out, status);
    }
}

void SimulatedDeviceWindowDispatcher::write(const char* name, const uint8_t* data, uint64_t offset,
                                            uint64_t size, tStatus& status) {
    if (DeviceWindow* window = lookUp(name, status)) {
        window->write(data, offset, size, status);
    }
}

void SimulatedDeviceWindowDispatcher::commit(const char* name, uint64_t offset, uint64_t size,
                                             bool force, tStatus& status) {
    if (DeviceWindow* window = lookUp(name, status)) {
        window->commit(offset, size, force, status);
    }
}

void SimulatedDeviceWindowDispatcher::refreshAndRead(const char* name, uint64_t offset,
                                                     uint64_t size, uint8_t* out, tStatus& status) {
    if (DeviceWindow* window = lookUp(name, status)) {
        window->refreshAndRead(offset, size, out, status);
    }
}

void SimulatedDeviceWindowDispatcher::writeAndCommit(const char* name, const uint8_t* data,
                                                     uint64_t offset, uint64_t size, bool force,
                                                     tStatus& status) {
    if (DeviceWindow* window = lookUp(name, status)) {
        window->writeAndCommit(data, offset, size, force, status);
    }
}

void SimulatedDeviceWindowDispatcher::refresh(const char* name, uint64_t offset, uint64_t size,
                                              tStatus& status) {
    if (DeviceWindow* window = lookUp(name, status)) {
        window->refresh(offset, size, status);
    }
}

uint64_t SimulatedDeviceWindowDispatcher::getSize(const char* name, tStatus& status) {
    DeviceWindow* window = lookUp(name, status);
    // The 0 for a failed lookup cannot be told apart from a real empty window; callers must check
    // the status.
    return window != nullptr ? window->getSize() : 0;
}

}  // namespace devicewindow
