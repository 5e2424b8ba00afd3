#pragma once

#include <memory>
#include <vector>

#include "kzjsonconfig_sae/propertyProvider/PropertyProviderInterface.h"

namespace kzjsonconfig_sae {

// A provider tree: its children asked in the order they were added. An exception from a child
// ends the walk; later children are not called. It has no lock of its own.
class CompositePropertyProvider : public PropertyProviderInterface {
public:
    CompositePropertyProvider() = default;
    ~CompositePropertyProvider() override;

    // Takes the child out of the holder; when there is no room for it, the holder keeps it.
    void addProvider(std::unique_ptr<PropertyProviderInterface>& holder);
    void addProvider(std::unique_ptr<PropertyProviderInterface>&& holder) { addProvider(holder); }

    // The first child's answer other than kNotHandled.
    int32_t handles(uint32_t tag) override;
    void invalidate() override;
    void writeProperties(IpqSysPropertyBag4* bag) override;
    void refresh() override;
    // Asks every child, also after one changed.
    bool updateProperties(const std::vector<uint32_t>& tags) override;
    // `changed` becomes true when any child set it.
    void setProperties(IpqSysPropertyBag4* request, const std::vector<uint32_t>& tags,
                       bool validateOnly, std::set<uint32_t>& consumed, bool* changed,
                       std::string* message) override;

private:
    std::vector<std::unique_ptr<PropertyProviderInterface>> children_;
};

}  // namespace kzjsonconfig_sae
