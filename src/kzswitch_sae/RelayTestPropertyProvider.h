#pragma once

#include <cstdint>
#include <set>

#include "capabilities/DeviceCaps.h"
#include "kzjsonconfig_sae/propertyProvider/PropertyProviderInterface.h"

namespace kzswitch_sae {

// Which relay-test kinds the item's model supports, fixed when it is built. Only items of a
// known model get one.
class RelayTestPropertyProvider : public kzjsonconfig_sae::PropertyProviderInterface {
public:
    explicit RelayTestPropertyProvider(const ascapsu::DeviceCaps& caps);

    // Its two tags exactly, not their ranges.
    int32_t handles(uint32_t tag) override;
    void invalidate() override {}
    void writeProperties(IpqSysPropertyBag4* bag) override;
    void refresh() override {}
    bool updateProperties(const std::vector<uint32_t>&) override { return false; }
    void setProperties(IpqSysPropertyBag4*, const std::vector<uint32_t>&, bool,
                       std::set<uint32_t>&, bool*, std::string*) override {}

private:
    struct Cell {
        int32_t state;
        bool value;
    };

    Cell kind0_;
    Cell kind1_;
    std::set<uint32_t> tags_;
};

}  // namespace kzswitch_sae
