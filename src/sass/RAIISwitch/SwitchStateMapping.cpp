#include "sass/RAIISwitch/SwitchStateMapping.h"

#include "sass/RAIISwitch/RAIISwitchErrors.h"

namespace sass {

SwitchStateMapping::SwitchStateMapping(kzhx6::nKZVOLD000::iInterfaceProxy& device, uint32_t size,
                                       nKZVOLDS100::tStatus& status)
    : device_(device), size_(size) {
    void* address =
        device_.map(kSwitchStateWindow, size, kzhx6::nKZVOLD000::kMapReadWrite, mapping_, status);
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

SwitchStateMapping::~SwitchStateMapping() {
    if (isMapped()) {
        device_.unmap(mapping_);
    }
}

}  // namespace sass
