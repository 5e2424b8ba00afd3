#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "kzjsonconfig/DeviceEntry.h"
#include "kzjsonconfig/JSONStorageLocation.h"
#include "kzjsonlh/JsonAccess.h"
#include "kzjsonconfig_sae/propertyProvider/ConstantPropertyProvider.h"

namespace kzjsonconfig_sae {

// The stored value unchanged.
struct IdentityConverter {
    template <typename T>
    T operator()(T value) const {
        return value;
    }
};

// Member `key` of a section of a device entry, read as Stored (std::string, bool, uint32_t or
// int32_t). A missing member raises -52006, one of another type -52004, a number out of the
// range the numeric-cast error (kzerr::Exception and boost::numeric::bad_numeric_cast).
template <typename Stored>
Stored readEntryMember(const kzjsonconfig::DeviceEntry& entry, const char* key,
                       kzjsonconfig::JSONStorageLocation location) {
    if constexpr (std::is_same_v<Stored, std::string>) {
        return entry.getString(key, location);
    } else if constexpr (std::is_same_v<Stored, bool>) {
        return entry.getBool(key, location);
    } else if constexpr (std::is_same_v<Stored, uint32_t>) {
        return kzjsonlh::getUInt32Member(entry.get(location), key);
    } else {
        static_assert(std::is_same_v<Stored, int32_t>, "no reader for this stored type");
        return kzjsonlh::getInt32Member(entry.get(location), key);
    }
}

// A value copied once, when the provider is built, from member Key of a section of the item's
// device entry and passed through the converter. The provider keeps nothing of the entry.
template <class Property, const char* Key, kzjsonconfig::JSONStorageLocation Location,
          typename Stored, class Converter = IdentityConverter>
class ConstantDeviceEntryPropertyProvider
    : public ConstantPropertyProvider<Property,
                                      std::invoke_result_t<const Converter&, Stored>> {
public:
    using Written = std::invoke_result_t<const Converter&, Stored>;

    explicit ConstantDeviceEntryPropertyProvider(const kzjsonconfig::DeviceEntry& entry,
                                                 const Converter& converter = Converter())
        : ConstantPropertyProvider<Property, Written>(
              converter(readEntryMember<Stored>(entry, Key, Location))) {}
};

}  // namespace kzjsonconfig_sae
