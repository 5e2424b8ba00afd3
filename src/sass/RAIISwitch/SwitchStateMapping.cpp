/*
 * Maps the switch-state window through a device proxy, using the device's change-logged mapping
 * when one is asked for and available, and unmaps it through the same path when the object ends.
 */
#include "sass/RAIISwitch/SwitchStateMapping.h"

#include "sass/RAIISwitch/RAIISwitchErrors.h"

namespace sass {

SwitchStateMapping::SwitchStateMapping(kzhx6::nKZVOLD000::iInterfaceProxy& device, uint32_t size,
                                       nKZVOLDS100::tStatus& status, bool logged)
    : device_(device),
      size_(size),
      loggedDevice_(logged ? dynamic_cast<ChangeLoggedBufferInterface*>(&device) : nullptr) {
    void* address =
        loggedDevice_ != nullptr
            ? loggedDevice_->mapLogged(kSwitchStateWindow, size, kzhx6::nKZVOLD000::kMapReadWrite,
                                       mapping_, changes_, status)
            : device_.map(kSwitchStateWindow, size, kzhx6::nKZVOLD000::kMapReadWrite, mapping_,
                          status);
    // A null address counts as failure even with a clean status. That status is then set to a
    // software fault, so the caller always sees the failure.
    if (status.isError() || address == nullptr) {
        // A proxy may have filled the record before it failed.
        device_.unmap(mapping_);
        if (!status.isError()) {
            KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly);
        }
        return;
    }
    address_ = static_cast<char*>(address);
}

// After a failed construction address_ is null, so nothing is unmapped a second time.
SwitchStateMapping::~SwitchStateMapping() {
    if (isMapped()) {
        unmap();
    }
}

void SwitchStateMapping::unmap() {
    // changes_ can be set only on the logged path, where loggedDevice_ is non-null, so the logging
    // is undone before the plain unmap.
    if (changes_ != nullptr) {
        loggedDevice_->unlogMapping(mapping_);
    }
    device_.unmap(mapping_);
}

}  // namespace sass
