/*
 * Shared scaffolding for expert tests over a configuration file. A process-wide ExpertSetting
 * holds the folder, a test device and per-item records. TestItemFactory lists the tokens in the
 * shared configuration's snapshot and makes a DeviceTestItem for each, bound to that device and
 * its record. editConfiguration and putEntry write the file through a transaction of their own, as
 * a separate process would. TestExpertObjects wires file, shared configuration, policy and factory
 * together and reads the folder from ExpertSetting when it is constructed, so a test sets
 * ExpertSetting::current().folder first.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <cjson/cJSON.h>

#include "kzjsonconfig/AttributeProviderInterface.h"
#include "kzjsonconfig/Configuration.h"
#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/ConfigurationFixture.h"
#include "kzjsonconfig/DeviceIteratorFactoryInterface.h"
#include "kzjsonconfig/LockableFile.h"
#include "kzjsonconfig/MemoryDeviceIterator.h"
#include "kzjsonconfig/SimplePolicy.h"
#include "kzjsonconfig/SynchronizedConfiguration.h"
#include "kzjsonconfig_sae/deviceInterface/CreateNewItemInterface.h"
#include "sysapi/DeviceTestItem.h"
#include "sysapix/cache/ItemFactory.h"

namespace kzjsonconfig_sae_test {

// What the next composition root works on: the test sets the folder, reads the records.
struct ExpertSetting {
    // Read once, when TestExpertObjects is constructed; changing it later does not move an
    // existing root.
    std::string folder;
    sysapix_test::TestDevice device;
    std::mutex mutex;
    // Records by item name. unique_ptr keeps each record at a fixed address, so references from
    // record() stay valid as the map grows.
    std::map<std::string, std::unique_ptr<sysapix_test::ItemRecord>> records;

    sysapix_test::ItemRecord& record(const std::string& name) {
        // The lock guards only finding or inserting the slot; the returned record is used without
        // it.
        std::lock_guard<std::mutex> hold(mutex);
        auto& slot = records[name];
        if (slot == nullptr) {
            slot = std::make_unique<sysapix_test::ItemRecord>();
        }
        return *slot;
    }

    static ExpertSetting& current() {
        // One instance for the whole program, built on the first call, so its records persist
        // across tests in the same process.
        static ExpertSetting setting;
        return setting;
    }
};

// The driver reports no device: entries come from the file alone.
class NoReportedDevices : public kzjsonconfig::DeviceIteratorFactoryInterface {
public:
    std::unique_ptr<kzjsonconfig::DeviceIteratorInterface> createIterator() const override {
        // An empty iterator: the configuration sees no devices, so entries come only from the
        // file.
        return std::make_unique<kztest::MemoryDeviceIterator>();
    }
};

class NoAttributes : public kzjsonconfig::AttributeProviderInterface {
public:
    void provide(kzjsonconfig::DeviceIteratorInterface*, kzjsonconfig::ConfigurationData&, cJSON*,
                 cJSON*) override {}
};

class NoCreation : public kzjsonconfig_sae::CreateNewItemInterface {
public:
    void create(const sysapix::PropertyBagHandle&, const kzjsonconfig::ConfigurationData&,
                std::set<uint32_t>&, cJSON*) override {}
};

// One test item per entry of the configuration's current snapshot, named by its token.
class TestItemFactory : public sysapix::ItemFactory {
public:
    explicit TestItemFactory(kzjsonconfig::SynchronizedConfigurationInterface* configuration)
        : configuration_(configuration) {}

    std::vector<std::string> listItemNames() override {
        std::vector<std::string> names;
        // Each call takes a new snapshot, so names follow the shared configuration's current
        // state.
        const auto snapshot = configuration_->snapshot();
        for (const auto& entry : snapshot->deviceEntries()) {
            names.push_back(entry.first);
        }
        return names;
    }
    std::vector<sysapix::SharedPtrHelper<sysapix::Item>*> createItems() override {
        ExpertSetting& setting = ExpertSetting::current();
        std::vector<sysapix::SharedPtrHelper<sysapix::Item>*> made;
        for (const std::string& name : listItemNames()) {
            // An item made again for the same name gets the same record through record(name), so a
            // test sees its calls across item recreations.
            made.push_back(sysapix::makeShared<sysapix::Item>(
                new sysapix_test::DeviceTestItem(name, setting.device, setting.record(name))));
        }
        return made;
    }

private:
    // Not owned; it must outlive the factory.
    kzjsonconfig::SynchronizedConfigurationInterface* configuration_;
};

// One transaction on the configuration file in `folder`, as any process makes it.
inline void editConfiguration(const std::string& folder,
                              const std::function<void(kzjsonconfig::ConfigurationData&)>& edit) {
    // The same file name TestExpertObjects uses, so both refer to one file in the folder.
    const std::string path = folder + "/kzswitch.config";
    // A LockableFile of its own, shared with no root, so the change reaches other objects only
    // through the file.
    kzjsonconfig::LockableFile file(path.c_str(), true);
    kztest::MemoryDeviceIterator noDevices;
    kzjsonconfig::Configuration transaction(&file, &noDevices, nullptr, nullptr);
    edit(transaction.data());
    // Nothing is written if edit throws, since commit is then never reached.
    transaction.commit();
}

inline void putEntry(kzjsonconfig::ConfigurationData& data, const char* token, const char* alias) {
    // Removes any earlier entry first, so afterwards the token has one entry.
    if (data.findDeviceEntry(token) != nullptr) {
        data.removeDeviceEntry(token);
    }
    // The persisted section carries only the alias; the volatile section is empty.
    const std::string persisted = std::string("{\"alias\": \"") + alias + "\"}";
    kztest::addEntry(data, token, persisted.c_str(), "{}");
}

// A small composition root: the configuration file in the test's folder, no reported devices,
// test items over the shared configuration.
struct TestExpertObjects {
    // Not the switch expert's name: the generic expert must answer with its objects' name.
    static constexpr const char* kExpertName = "kz-test-expert";

    // Fields initialise in declaration order: directory, path and file, then the configuration
    // over file, iterators and attributes, and last the factory pointing to that configuration.
    // Reordering them would use members before they exist.
    std::string configurationDirectory = ExpertSetting::current().folder;
    std::string configurationFilePath = configurationDirectory + "/kzswitch.config";
    kzjsonconfig::LockableFile configurationFile{configurationFilePath.c_str(), true};
    std::vector<const char*> watchedInterfaceNames{"kzhx6_driver_kzhx6"};
    NoReportedDevices deviceIteratorFactory;
    NoAttributes attributeProvider;
    kzjsonconfig::SynchronizedConfiguration configuration{
        &configurationFile, &deviceIteratorFactory, &attributeProvider};
    kzjsonconfig::SimplePolicy policy{kzjsonconfig::SimplePolicy::kRejectDuplicateAlias};
    NoCreation createNewItem;
    TestItemFactory itemFactory{&configuration};
};

}  // namespace kzjsonconfig_sae_test
