#include "sass/RAIISwitch/LayoutCheckedSwitchProxy.h"

#include "sass/RAIISwitch/RAIISwitchErrors.h"

namespace sass {

using nKZVOLDS100::tStatus;

void LayoutCheckedSwitchProxy::lock(tStatus& status) {
    inner_.lock(status);
    if (status.isError()) {
        return;
    }
    // The size first: the mapping is read only while the buffer still has the mapped size.
    tStatus sizeStatus;
    const uint32_t size = inner_.getSwitchStateBufferSize(sizeStatus);
    const bool held = !sizeStatus.isError() && size == layout_.size && holdsLayout(state_, layout_);
    if (held) {
        return;
    }
    // The caller sends no unlock for a lock that failed.
    tStatus unlockStatus;
    inner_.executeCommandsAndUnlock(nullptr, 0, false, unlockStatus);
    if (sizeStatus.isError()) {
        status.merge(sizeStatus);
    } else {
        KZVOLD_SET_STATUS(status, seas_constants::ERR_NOT_INITIALIZED);
    }
}

}  // namespace sass
