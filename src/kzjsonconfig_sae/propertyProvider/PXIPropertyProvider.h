#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "kzjsonconfig/DeviceEntry.h"
#include "kzjsonconfig/SynchronizedConfigurationInterface.h"
#include "kzjsonconfig_sae/propertyProvider/CompositePropertyProvider.h"

namespace kzjsonconfig_sae {

// An item's PCI location and PXI place. All but the chassis are copied from the entry when the
// tree is built; the chassis is read again after each invalidation, so that a changed chassis
// number reaches the service without a new tree.
class PXIPropertyProvider : public PropertyProviderInterface {
public:
    PXIPropertyProvider(const char* token,
                        kzjsonconfig::SynchronizedConfigurationInterface* configuration,
                        const kzjsonconfig::DeviceEntry& entry, int32_t value1079,
                        int32_t value1078, int32_t value1048, uint32_t value107a);

    int32_t handles(uint32_t tag) override;
    void invalidate() override;
    void writeProperties(IpqSysPropertyBag4* bag) override;
    // A failure keeps the old chassis and leaves it stale, so that the next call tries again.
    void refresh() override;
    bool updateProperties(const std::vector<uint32_t>&) override { return false; }
    void setProperties(IpqSysPropertyBag4*, const std::vector<uint32_t>&, bool,
                       std::set<uint32_t>&, bool*, std::string*) override {}

private:
    const std::string token_;
    kzjsonconfig::SynchronizedConfigurationInterface* const configuration_;
    std::mutex mutex_;
    bool fresh_ = false;
    CompositePropertyProvider children_;
    const int32_t chassisState_;
    std::string chassis_;
};

}  // namespace kzjsonconfig_sae
