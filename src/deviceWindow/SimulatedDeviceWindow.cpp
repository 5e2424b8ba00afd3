/*
 * Implements the simulated window as a thin forwarder. Every operation passes straight to the
 * MemoryWindow member, which in turn reads and writes the erased heap block of the MemoryAccessor
 * member. Each forwarder does nothing when the status already holds an error, so a caller can
 * chain calls on one status.
 */
#include "deviceWindow/SimulatedDeviceWindow.h"

namespace devicewindow {

using nKZVOLDS100::tStatus;

// The accessor is built first and sizes the window's cells. A failed allocation sets the status,
// and the window's constructor then returns without building cells.
SimulatedDeviceWindow::SimulatedDeviceWindow(uint64_t size, tStatus& status)
    : accessor_(size, status), window_(&accessor_, status) {}

void SimulatedDeviceWindow::read(uint64_t offset, uint64_t size, uint8_t* out, tStatus& status) {
    if (!status.isError()) {
        window_.read(offset, size, out, status);
    }
}

void SimulatedDeviceWindow::write(const uint8_t* data, uint64_t offset, uint64_t size,
                                  tStatus& status) {
    if (!status.isError()) {
        window_.write(data, offset, size, status);
    }
}

void SimulatedDeviceWindow::commit(uint64_t offset, uint64_t size, bool force, tStatus& status) {
    if (!status.isError()) {
        window_.commit(offset, size, force, status);
    }
}

void SimulatedDeviceWindow::refreshAndRead(uint64_t offset, uint64_t size, uint8_t* out,
                                           tStatus& status) {
    if (!status.isError()) {
        window_.refreshAndRead(offset, size, out, status);
    }
}

void SimulatedDeviceWindow::writeAndCommit(const uint8_t* data, uint64_t offset, uint64_t size,
                                           bool force, tStatus& status) {
    if (!status.isError()) {
        window_.writeAndCommit(data, offset, size, force, status);
    }
}

void SimulatedDeviceWindow::refresh(uint64_t offset, uint64_t size, tStatus& status) {
    if (!status.isError()) {
        window_.refresh(offset, size, status);
    }
}

}  // namespace devicewindow
