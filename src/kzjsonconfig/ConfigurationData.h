#pragma once

#include <map>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>
#include <cjson/cJSON.h>

#include "kzjsonconfig/DeviceEntry.h"
#include "kzjsonconfig/JSONStorageLocation.h"
#include "kzjsonlh/cJSONHolder.h"

namespace kzjsonconfig {

// The in-memory configuration document: the persisted root {"version",
// "oldest_compatible_version", "devices", and whatever else a file brought along}, the volatile
// root (one section per token) and the entries by token. A token is in the map exactly when both
// roots have a member of that name; the entry points at those two members.
class ConfigurationData {
public:
    // Ordered by the token's bytes, as strcmp orders them.
    using EntryMap = std::map<std::string, boost::shared_ptr<DeviceEntry>>;

    // A new document: version 1, oldest compatible version 1, no device.
    ConfigurationData();
    ConfigurationData(const ConfigurationData&) = delete;
    ConfigurationData& operator=(const ConfigurationData&) = delete;
    ~ConfigurationData();

    // A deep copy, its map rebuilt from "devices" in document order (a repeated token keeps the
    // first); -52006 when a device has no volatile section.
    std::unique_ptr<ConfigurationData> clone() const;

    EntryMap& deviceEntries() { return entries_; }
    const EntryMap& deviceEntries() const { return entries_; }

    // Exact lookups by token; get raises kzpql::kErrorDeviceEntryNotFound for an unknown one.
    DeviceEntry* findDeviceEntry(const char* token) const;
    DeviceEntry* getDeviceEntry(const char* token);
    const DeviceEntry* getDeviceEntry(const char* token) const;

    // Takes both sections (freed on failure); -52013 when the token is already in use.
    void addDeviceEntry(const char* token, cJSON* persisted, cJSON* volatileSection);
    // kzpql::kErrorDeviceEntryNotFound for an unknown token.
    void removeDeviceEntry(const char* token);

    // The volatile root or the "devices" object; null for any other location.
    cJSON* section(JSONStorageLocation location) const;
    cJSON* persistedRoot() const { return persisted_.get(); }

private:
    ConfigurationData(kzjsonlh::cJSONHolder&& persisted, kzjsonlh::cJSONHolder&& volatileRoot);

    kzjsonlh::cJSONHolder persisted_;
    kzjsonlh::cJSONHolder volatile_;
    cJSON* devices_;
    EntryMap entries_;
};

}  // namespace kzjsonconfig
