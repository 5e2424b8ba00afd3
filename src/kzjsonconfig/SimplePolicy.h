#pragma once

#include <cstdint>

#include "kzjsonconfig/PolicyInterface.h"

namespace kzjsonconfig {

// Only simulated, accessible devices under an unused token may be added, and in alias mode 1
// only under an alias that no entry uses (ignoring case). Only a device that is not present, or
// a simulated one, may be removed. Missing or mistyped members raise -52006 / -52004, from the
// plain forms too.
class SimplePolicy : public PolicyInterface {
public:
    static constexpr int32_t kRejectDuplicateAlias = 1;

    explicit SimplePolicy(int32_t aliasMode) : aliasMode_(aliasMode) {}

    bool canAdd(const char* token, const cJSON* persisted, const cJSON* volatileSection,
                const ConfigurationData& data) override;
    void checkCanAdd(const char* token, const cJSON* persisted, const cJSON* volatileSection,
                     const ConfigurationData& data) override;
    bool canRemove(const DeviceEntry& entry) override;
    void checkCanRemove(const DeviceEntry& entry) override;

private:
    int32_t aliasMode_;
};

}  // namespace kzjsonconfig
