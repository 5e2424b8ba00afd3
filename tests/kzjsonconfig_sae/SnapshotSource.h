#pragma once

#include <cjson/cJSON.h>

#include <memory>
#include <string>

#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/SynchronizedConfigurationInterface.h"

namespace kzjsonconfig_sae {

// A shared configuration that hands out copies of a document the test edits, and counts them.
class SnapshotSource : public kzjsonconfig::SynchronizedConfigurationInterface {
public:
    // Puts an entry of the two sections given as JSON text in place of the token's entry.
    void add(const char* token, const std::string& persisted, const std::string& volatileSection) {
        if (data_.findDeviceEntry(token) != nullptr) {
            data_.removeDeviceEntry(token);
        }
        data_.addDeviceEntry(token, cJSON_Parse(persisted.c_str()),
                             cJSON_Parse(volatileSection.c_str()));
    }
    kzjsonconfig::ConfigurationData& data() { return data_; }
    int snapshots() const { return snapshots_; }

    bool waitForChanges(ChangeSet&) override { return false; }
    void requestUpdate() override {}
    void stop() override {}
    std::unique_ptr<kzjsonconfig::ConfigurationData> snapshot() override {
        ++snapshots_;
        return data_.clone();
    }
    void update(const kzjsonconfig::ConfigurationData& data) override {
        updated_ = data.clone();
    }
    const kzjsonconfig::ConfigurationData* updated() const { return updated_.get(); }

private:
    kzjsonconfig::ConfigurationData data_;
    std::unique_ptr<kzjsonconfig::ConfigurationData> updated_;
    int snapshots_ = 0;
};

}  // namespace kzjsonconfig_sae
