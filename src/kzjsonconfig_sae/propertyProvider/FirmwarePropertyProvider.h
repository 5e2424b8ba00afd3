#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "kzjsonconfig_sae/deviceInterface/FirmwareDeviceInterface.h"
#include "kzjsonconfig_sae/propertyProvider/CompositePropertyProvider.h"

namespace kzjsonconfig_sae {

// Whether and how an item's firmware can be updated, asked of its firmware device once, and
// the current version, read again after each invalidation.
class FirmwarePropertyProvider : public PropertyProviderInterface {
public:
    // The device is not owned and outlives the provider.
    explicit FirmwarePropertyProvider(FirmwareDeviceInterface* device);

    int32_t handles(uint32_t tag) override;
    void invalidate() override;
    void writeProperties(IpqSysPropertyBag4* bag) override;
    // A failing version read leaves the version out until a later read succeeds.
    void refresh() override;
    bool updateProperties(const std::vector<uint32_t>&) override { return false; }
    void setProperties(IpqSysPropertyBag4*, const std::vector<uint32_t>&, bool,
                       std::set<uint32_t>&, bool*, std::string*) override {}

private:
    FirmwareDeviceInterface* const device_;
    std::mutex mutex_;
    bool loaded_ = false;
    CompositePropertyProvider constants_;
    const int32_t versionState_;
    std::string version_;
    bool versionRead_ = false;
};

}  // namespace kzjsonconfig_sae
