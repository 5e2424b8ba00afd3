/*
 * Implements a driver-backed window that mirrors the whole named window in a process-side cache.
 * Accesses are checked against the size fetched at construction, then served from the cache under
 * the recursive lock, with ensureLoaded filling it on first use. commit and stageRange send cached
 * ranges to the driver, and refresh reads ranges back. A failure that could leave the cache out of
 * step with the device empties it, so the next access loads everything again.
 */
#include "deviceWindow/UserModeDeviceWindow.h"

#include <cstring>

#include "kzRegiTools/utils.h"

namespace devicewindow {

using nKZVOLDS100::tStatus;

UserModeDeviceWindow::UserModeDeviceWindow(kzhx6::iInterfaceProxy_deviceWindow* proxy,
                                           const char* name, tStatus& status)
    : proxy_(proxy), name_(name, status), lock_(status) {
    if (status.isError()) {
        return;
    }
    if (proxy_ == nullptr) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_invalidParameter);
        return;
    }
    // The size request reports into its own status, so a driver that cannot answer leaves a window
    // of size 0 rather than a failed construction.
    tStatus sizeStatus;
    const uint32_t length = nameLength(sizeStatus);
    const uint64_t size = proxy_->getWindowSize(name_.c_str(), length, sizeStatus);
    size_ = sizeStatus.isError() ? 0 : size;
}

UserModeDeviceWindow::~UserModeDeviceWindow() = default;

uint32_t UserModeDeviceWindow::nameLength(tStatus& status) const {
    return kzregitools::nameLengthForRequest(name_.size(), status);
}

bool UserModeDeviceWindow::checkAccess(bool pointerGiven, uint64_t offset, uint64_t size,
                                       tStatus& status) const {
    if (status.isError()) {
        return false;
    }
    // Written as a subtraction so that a huge offset plus size cannot wrap around: with size_ 100,
    // offset 90 and size 20, the test 20 > 100 - 90 rejects the access. A window of size 0 accepts
    // only offset 0 with size 0.
    if (!pointerGiven || offset > size_ || size > size_ - offset) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_invalidParameter);
        return false;
    }
    return true;
}

bool UserModeDeviceWindow::ensureLoaded(tStatus& status) {
    // False means no load was attempted: there was an earlier error, the cache is already loaded,
    // or the window is empty. True is returned even when the load failed, which the status
    // reports.
    if (status.isError() || !cache_.empty() || size_ == 0) {
        return false;
    }
    const uint32_t length = nameLength(status);
    if (cache_.allocateFilled(size_, 0, status)) {
        proxy_->readRange(name_.c_str(), length, base_, size_, cache_.data(), status);
    }
    if (status.isError()) {
        // Zeros must never pass for the device's bytes: a commit would flash them.
        cache_.release();
    }
    return true;
}

void UserModeDeviceWindow::reloadRange(uint64_t offset, uint64_t size, tStatus& status) {
    if (status.isError() || cache_.empty()) {
        return;
    }
    proxy_->readRange(name_.c_str(), nameLength(status), base_ + offset, size,
                      cache_.data() + offset, status);
    if (status.isError()) {
        // The range may hold anything now; load the whole window again on the next access.
        cache_.release();
    }
}

void UserModeDeviceWindow::read(uint64_t offset, uint64_t size, uint8_t* out, tStatus& status) {
    if (!checkAccess(out != nullptr, offset, size, status)) {
        return;
    }
    atut::RecursiveMutexLock hold(lock_);
    // The cache is used only on a clean status, which after a successful check means it is loaded,
    // or the window is empty and size is 0.
    ensureLoaded(status);
    if (!status.isError() && size != 0) {
        std::memcpy(out, cache_.data() + offset, size);
    }
}

void UserModeDeviceWindow::write(const uint8_t* data, uint64_t offset, uint64_t size,
                                 tStatus& status) {
    if (!checkAccess(data != nullptr, offset, size, status)) {
        return;
    }
    atut::RecursiveMutexLock hold(lock_);
    ensureLoaded(status);
    if (!status.isError() && size != 0) {
        std::memcpy(cache_.data() + offset, data, size);
    }
}

void UserModeDeviceWindow::commit(uint64_t offset, uint64_t size, bool force, tStatus& status) {
    if (!checkAccess(true, offset, size, status)) {
        return;
    }
    atut::RecursiveMutexLock hold(lock_);
    ensureLoaded(status);
    if (status.isError() || cache_.empty()) {
        return;
    }
    const uint32_t length = nameLength(status);
    // The source pointer and the device offset are both shifted by offset, so cache byte i goes to
    // device address base_ + i.
    proxy_->writeRange(name_.c_str(), length, cache_.data() + offset, base_ + offset, size, force,
                       status);
    if (status.isError()) {
        // The driver may have written part of the range: take the device's bytes back, so a
        // later commit never flashes the values of this failed one.
        tStatus reload;
        // Reports into a separate status so the reload's outcome does not take the place of the
        // commit's own error before the merge.
        reloadRange(offset, size, reload);
        status.merge(reload);
    }
}

void UserModeDeviceWindow::refreshAndRead(uint64_t, uint64_t, uint8_t*, tStatus& status) {
    if (!status.isError()) {
        // Set only on a clean status, so an earlier error is kept.
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_featureUnsupported);
    }
}

void UserModeDeviceWindow::writeAndCommit(const uint8_t*, uint64_t, uint64_t, bool,
                                          tStatus& status) {
    if (!status.isError()) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_featureUnsupported);
    }
}

void UserModeDeviceWindow::refresh(uint64_t offset, uint64_t size, tStatus& status) {
    if (!checkAccess(true, offset, size, status)) {
        return;
    }
    atut::RecursiveMutexLock hold(lock_);
    // When this call has just loaded the cache, it already holds the device's current bytes, and a
    // range reload would read them twice.
    if (ensureLoaded(status)) {
        return;  // the load has just read the whole window
    }
    reloadRange(offset, size, status);
}

void UserModeDeviceWindow::stageRange(uint64_t offset, uint64_t size, tStatus& status) {
    if (!checkAccess(true, offset, size, status)) {
        return;
    }
    atut::RecursiveMutexLock hold(lock_);
    ensureLoaded(status);
    if (status.isError() || cache_.empty()) {
        return;
    }
    const uint32_t length = nameLength(status);
    proxy_->writeCachedRange(name_.c_str(), length, cache_.data() + offset, base_ + offset, size,
                             status);
}

}  // namespace devicewindow
