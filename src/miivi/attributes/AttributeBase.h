#pragma once

#include <string>
#include <type_traits>

#include "miivi/iviwrapper/IviWrapper.h"

namespace miivi {

// Names one engine attribute of a session by id. Holds no value; valid as long as the wrapper
// and its engine session are. Only string handles are read, and string and ViInt32 handles
// written; handles of the other types are only held.
template <typename T>
class AttributeBase {
public:
    AttributeBase(ViAttr attributeId, IviWrapper& wrapper)
        : attributeId_(attributeId), wrapper_(&wrapper) {}
    AttributeBase(const AttributeBase&) = default;
    AttributeBase& operator=(const AttributeBase&) = default;
    virtual ~AttributeBase() = default;

    ViAttr id() const { return attributeId_; }
    IviWrapper& wrapper() const { return *wrapper_; }

    T get() const {
        static_assert(std::is_same_v<T, std::string>, "only string attributes are read");
        std::string value;
        wrapper_->getStringAttribute(nullptr, attributeId_, 0, value);
        return value;
    }

    void set(const T& value) const {
        if constexpr (std::is_same_v<T, std::string>) {
            wrapper_->setStringAttribute(nullptr, attributeId_, 0, value);
        } else {
            static_assert(std::is_same_v<T, int>, "only string and ViInt32 attributes are written");
            wrapper_->setInt32Attribute(nullptr, attributeId_, 0, value);
        }
    }

private:
    ViAttr attributeId_;
    IviWrapper* wrapper_;
};

}  // namespace miivi
