#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kzjsonconfig_sae/deviceInterface/HardwareDeviceInterface.h"
#include "kzjsonconfig_sae/propertyProvider/PropertyProviderInterface.h"

namespace kzjsonconfig_sae {

// A module's hardware name and readings, the readings as arrays indexed by their position. The
// device's failures never reach the service: a failing name is "", failing readings are none.
class HardwarePropertyProvider : public PropertyProviderInterface {
public:
    // Takes the device, also when the construction fails.
    explicit HardwarePropertyProvider(HardwareDeviceInterface* device);

    // Exact tags: the arrays' base tags only.
    int32_t handles(uint32_t tag) override;
    void invalidate() override;
    void writeProperties(IpqSysPropertyBag4* bag) override;
    // Reads fixed readings once per invalidation.
    void refresh() override;
    // Reads volatile readings again when the list names the count or an array.
    bool updateProperties(const std::vector<uint32_t>& tags) override;
    void setProperties(IpqSysPropertyBag4*, const std::vector<uint32_t>&, bool,
                       std::set<uint32_t>&, bool*, std::string*) override {}

private:
    enum Mode { kNoReadings, kFixedReadings, kVolatileReadings };

    // Whether the cached readings or their validity changed. The caller holds the lock in the
    // fixed mode only.
    bool updateReadings(std::unique_lock<std::mutex>* held);
    void writeReadings(IpqSysPropertyBag4* bag) const;

    std::unique_ptr<HardwareDeviceInterface> device_;
    std::mutex mutex_;
    bool fresh_ = false;
    bool hasReadings_ = false;
    std::string name_;
    Mode mode_ = kNoReadings;
    std::vector<HardwareReading> readings_;
    bool readingsValid_ = false;
    std::set<uint32_t> staticTags_;
    std::set<uint32_t> volatileTags_;
};

}  // namespace kzjsonconfig_sae
