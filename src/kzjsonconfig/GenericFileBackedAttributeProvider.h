#pragma once

#include <boost/noncopyable.hpp>

#include "kzjsonconfig/AttributeProviderInterface.h"
#include "kzjsonconfig/SectionMember.h"
#include "kzjsonlh/JsonDocument.h"

namespace kzjsonconfig {

// Adds a persisted member with its default value when the entry has none; a member already
// there is kept whatever it holds. T is bool (a JSON bool) or unsigned int (a JSON number).
template <typename T>
class GenericFileBackedAttributeProvider : public AttributeProviderInterface,
                                           private boost::noncopyable {
public:
    // The key is not copied: a text that outlives the provider.
    GenericFileBackedAttributeProvider(const char* key, T defaultValue)
        : key_(key), defaultValue_(defaultValue) {}

    void provide(DeviceIteratorInterface* /*device*/, ConfigurationData& /*data*/, cJSON* persisted,
                 cJSON* /*volatileSection*/) override {
        if (!hasMember(persisted, key_)) {
            addMember(persisted, key_, create(defaultValue_));
        }
    }

private:
    static cJSON* create(bool value) { return kzjsonlh::createBool(value); }
    static cJSON* create(unsigned int value) {
        return kzjsonlh::createNumber(static_cast<uint32_t>(value));
    }

    const char* key_;
    T defaultValue_;
};

}  // namespace kzjsonconfig
