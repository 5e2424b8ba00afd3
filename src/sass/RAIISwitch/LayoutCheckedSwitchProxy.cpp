#include "sass/RAIISwitch/LayoutCheckedSwitchProxy.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/RAIISwitch/RAIISwitchErrors.h"

namespace sass {

using nKZVOLDS100::tStatus;

void LayoutCheckedSwitchProxy::lock(tStatus& status) {
    inner_.lock(status);
    if (status.isError()) {
        return;
    }
    // Read before the check, so that a change during it makes the next lock check again.
    const uint64_t unlogged = logged_ != nullptr ? logged_->unloggedChanges() : 0;
    if (unlogged != 0 && unlogged == checkedAt_) {
        return;
    }
    // The size first: the mapping is read only while the buffer still has the mapped size.
    tStatus sizeStatus;
    const uint32_t size = inner_.getSwitchStateBufferSize(sizeStatus);
    const bool held = !sizeStatus.isError() && size == layout_.size && holdsLayout(state_, layout_);
    if (held) {
        checkedAt_ = unlogged;
        return;
    }
    checkedAt_ = 0;
    // The caller sends no unlock for a lock that failed.
    tStatus unlockStatus;
    inner_.executeCommandsAndUnlock(nullptr, 0, false, unlockStatus);
    if (sizeStatus.isError()) {
        status.merge(sizeStatus);
        return;
    }
    // Raised rather than set in the status, which has no room for the translator's details.
    kzerr::ErrorBuilder error(seas_constants::ERR_NOT_INITIALIZED,
                              KZ_ERROR_LOCATION("seas_constants::ERR_NOT_INITIALIZED"));
    error.data().addComment(
        "The SwitchStateBuffer was reset to another layout since the session mapped it - Open "
        "the session again");
    error.raise();
}

}  // namespace sass
