#pragma once

#include <string>

#include <boost/optional.hpp>
#include <cjson/cJSON.h>

#include "kzjsonconfig/JSONStorageLocation.h"

namespace kzjsonconfig {

// One device of the configuration: its token and its two sections. The sections belong to the
// trees of the ConfigurationData that made the entry, which must outlive it.
class DeviceEntry {
public:
    DeviceEntry(const char* token, cJSON* persisted, cJSON* volatileSection);

    const std::string& token() const { return token_; }

    // The section at that location; null for any other value.
    cJSON* get(JSONStorageLocation location) const;

    // A member of a section; -52006 when it is missing, -52004 when it has another type.
    std::string getString(const char* key, JSONStorageLocation location) const;
    bool getBool(const char* key, JSONStorageLocation location) const;
    // Empty when the member is missing.
    boost::optional<bool> getOptionalBool(const char* key, JSONStorageLocation location) const;

    // Same token and both sections printing to the same text (so member order counts).
    friend bool operator==(const DeviceEntry& lhs, const DeviceEntry& rhs);
    friend bool operator!=(const DeviceEntry& lhs, const DeviceEntry& rhs) { return !(lhs == rhs); }

private:
    std::string token_;
    cJSON* persisted_;
    cJSON* volatile_;
};

}  // namespace kzjsonconfig
