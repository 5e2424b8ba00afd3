#pragma once

#include <cstdint>
#include <string>

#include "kzjsonconfig/DeviceEntry.h"
#include "kzjsonconfig/JSONStorageLocation.h"
#include "kzjsonconfig_sae/ModelNameAndModelNumberMapperInterface.h"
#include "kzjsonconfig_sae/propertyProvider/ConstantDeviceEntryPropertyProvider.h"
#include "kzjsonconfig_sae/propertyProvider/FixedPropertyProvider.h"

namespace kzjsonconfig_sae {

// The model name of a stored model number; the mapper outlives every item.
class ModelNameOf {
public:
    explicit ModelNameOf(const ModelNameAndModelNumberMapperInterface& mapper)
        : mapper_(&mapper) {}
    std::string operator()(uint32_t number) const { return mapper_->getModelName(number); }

private:
    const ModelNameAndModelNumberMapperInterface* mapper_;
};

// The model of the item's module, from the model number stored under Key in a section of its
// device entry: its name, and the number itself twice.
template <const char* Key, kzjsonconfig::JSONStorageLocation Location>
class ModelInfoPropertyProvider : public FixedPropertyProvider {
public:
    ModelInfoPropertyProvider(const kzjsonconfig::DeviceEntry& entry,
                              const ModelNameAndModelNumberMapperInterface& mapper) {
        add<Stored<0x1006000, ModelNameOf>>(entry, ModelNameOf(mapper));
        add<Stored<0x1005000>>(entry);
        add<Stored<0x103e000>>(entry);
    }

private:
    template <uint32_t N, class Converter = IdentityConverter>
    using Stored = ConstantDeviceEntryPropertyProvider<sysapix::ValueProperty<N>, Key, Location,
                                                       uint32_t, Converter>;
};

}  // namespace kzjsonconfig_sae
