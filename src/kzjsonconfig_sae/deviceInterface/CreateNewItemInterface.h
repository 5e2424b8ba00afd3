#pragma once

#include <cstdint>
#include <set>

#include <cjson/cJSON.h>

namespace kzjsonconfig {
class ConfigurationData;
}
namespace sysapix {
class PropertyBagHandle;
}

namespace kzjsonconfig_sae {

// One step of turning a creation request into a new entry's persisted section.
class CreateNewItemInterface {
public:
    virtual ~CreateNewItemInterface() = default;

    // Checks the request tags the step understands, inserts each accepted one into `consumed` and
    // writes its members into `persisted`. The document is that of the caller's open transaction.
    // Failures are exceptions; nothing written before one is taken back (the caller drops the
    // transaction).
    virtual void create(const sysapix::PropertyBagHandle& request,
                        const kzjsonconfig::ConfigurationData& document,
                        std::set<uint32_t>& consumed, cJSON* persisted) = 0;
};

}  // namespace kzjsonconfig_sae
