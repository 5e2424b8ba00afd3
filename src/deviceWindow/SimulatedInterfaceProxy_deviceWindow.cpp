/*
 * Translates the driver-facing device-window requests of a simulated module into dispatcher calls,
 * forwarding each with the name alone and dropping the length. writeRange maps to writeAndCommit,
 * writeCachedRange to a plain write that commits nothing, refreshAndReadRange to refreshAndRead,
 * readRange to read and refreshRange to refresh.
 */
#include "deviceWindow/SimulatedInterfaceProxy_deviceWindow.h"

namespace devicewindow {

using nKZVOLDS100::tStatus;

void SimulatedInterfaceProxy_deviceWindow::commitWindow(const char* name, uint32_t /*nameLength*/,
                                                        uint64_t offset, uint64_t size, bool force,
                                                        tStatus& status) {
    windows_->commit(name, offset, size, force, status);
}

uint64_t SimulatedInterfaceProxy_deviceWindow::getWindowCount(tStatus& status) {
    // Checks the status itself, since the count comes from the dispatcher with no status to fail;
    // a prior error yields 0.
    return status.isError() ? 0 : windows_->getCount();
}

void SimulatedInterfaceProxy_deviceWindow::copyWindowNames(char* buffer, tStatus& status) {
    // How many bytes the buffer must hold is decided by the dispatcher's copyNames.
    windows_->copyNames(buffer, status);
}

uint64_t SimulatedInterfaceProxy_deviceWindow::getWindowSize(const char* name,
                                                             uint32_t /*nameLength*/,
                                                             tStatus& status) {
    return windows_->getSize(name, status);
}

void SimulatedInterfaceProxy_deviceWindow::writeRange(const char* name, uint32_t /*nameLength*/,
                                                      const void* data, uint64_t offset,
                                                      uint64_t size, bool force, tStatus& status) {
    // A user-mode window's commit sends its cached bytes through writeRange, so here the data is
    // written into the simulated window and committed in one call, forced or not as asked.
    windows_->writeAndCommit(name, static_cast<const uint8_t*>(data), offset, size, force, status);
}

void SimulatedInterfaceProxy_deviceWindow::refreshAndReadRange(const char* name,
                                                               uint32_t /*nameLength*/,
                                                               uint64_t offset, uint64_t size,
                                                               void* output, tStatus& status) {
    windows_->refreshAndRead(name, offset, size, static_cast<uint8_t*>(output), status);
}

void SimulatedInterfaceProxy_deviceWindow::writeCachedRange(const char* name,
                                                            uint32_t /*nameLength*/,
                                                            const void* data, uint64_t offset,
                                                            uint64_t size, tStatus& status) {
    // Only fills the simulated window's cache; the bytes reach the accessor on a later commit.
    windows_->write(name, static_cast<const uint8_t*>(data), offset, size, status);
}

void SimulatedInterfaceProxy_deviceWindow::readRange(const char* name, uint32_t /*nameLength*/,
                                                     uint64_t offset, uint64_t size, void* output,
                                                     tStatus& status) {
    windows_->read(name, offset, size, static_cast<uint8_t*>(output), status);
}

void SimulatedInterfaceProxy_deviceWindow::refreshRange(const char* name, uint32_t /*nameLength*/,
                                                        uint64_t offset, uint64_t size,
                                                        tStatus& status) {
    windows_->refresh(name, offset, size, status);
}

}  // namespace devicewindow
