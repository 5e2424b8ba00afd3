#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "kzjsonconfig_sae/propertyProvider/PropertyProviderInterface.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzjsonconfig_sae {

// One fixed value of type T (bool, int32_t, uint32_t, _GUID or std::string) under the base tag
// of Property (a sysapix::ValueProperty<N>); it serves every tag of that range.
template <class Property, class T>
class ConstantPropertyProvider : public PropertyProviderInterface {
public:
    explicit ConstantPropertyProvider(T value) : value_(std::move(value)) {}

    int32_t handles(uint32_t tag) override {
        return inTagRange(tag, Property::kTag) ? kHandled : kNotHandled;
    }
    void invalidate() override {}
    void writeProperties(IpqSysPropertyBag4* bag) override {
        if (value_.has_value()) {
            sysapix::PropertyBagHandle(bag).set(Property::kTag, *value_);
        }
    }
    void refresh() override {}
    bool updateProperties(const std::vector<uint32_t>&) override { return false; }
    void setProperties(IpqSysPropertyBag4*, const std::vector<uint32_t>&, bool,
                       std::set<uint32_t>&, bool*, std::string*) override {}

    const std::optional<T>& value() const { return value_; }

private:
    std::optional<T> value_;
};

}  // namespace kzjsonconfig_sae
