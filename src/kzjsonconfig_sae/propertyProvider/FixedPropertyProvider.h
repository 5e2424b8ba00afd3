#pragma once

#include <memory>
#include <utility>

#include "kzjsonconfig_sae/propertyProvider/CompositePropertyProvider.h"

namespace kzjsonconfig_sae {

// A group of values fixed when the group is built: queries and writes go to the children, in
// order; nothing is cached, nothing volatile and nothing writable.
class FixedPropertyProvider : public PropertyProviderInterface {
public:
    int32_t handles(uint32_t tag) override { return children_.handles(tag); }
    void invalidate() override {}
    void writeProperties(IpqSysPropertyBag4* bag) override { children_.writeProperties(bag); }
    void refresh() override {}
    bool updateProperties(const std::vector<uint32_t>&) override { return false; }
    void setProperties(IpqSysPropertyBag4*, const std::vector<uint32_t>&, bool,
                       std::set<uint32_t>&, bool*, std::string*) override {}

protected:
    template <class Provider, class... Args>
    void add(Args&&... args) {
        children_.addProvider(std::make_unique<Provider>(std::forward<Args>(args)...));
    }

private:
    CompositePropertyProvider children_;
};

}  // namespace kzjsonconfig_sae
