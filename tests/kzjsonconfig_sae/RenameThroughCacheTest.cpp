/*
 * Checks that renaming an item to an alias another entry already holds stores both new aliases in
 * the configuration file, whether or not the cache knows the other entry yet. RealItems builds
 * real configuration items over one file and one shared configuration, each with a
 * CountingProvider that records invalidations for its token. The cache and its expert sit on top,
 * with notifications and tasks swallowed. Each run writes A, adds B either through the shared
 * configuration and the cache or behind their back, renames A, and then reads the file afresh.
 */
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/JSONStorageLocation.h"
#include "kzjsonconfig_sae/TestExpertObjects.h"
#include "kzjsonconfig_sae/propertyProvider/PropertyProviderInterface.h"
#include "kzjsonconfig_sae/systemAPIExpert/Item.h"
#include "sysapix/cache/ItemCache.h"
#include "sysapix/cache/ItemCacheExpert.h"
#include "sysapix/cache/NotificationHandler.h"
#include "sysapix/task/TaskQueue.h"

namespace {

using kzjsonconfig_sae_test::editConfiguration;
using kzjsonconfig_sae_test::putEntry;

// A provider tree that serves nothing and counts how often its item was made stale.
class CountingProvider : public kzjsonconfig_sae::PropertyProviderInterface {
public:
    // Keeps a reference to a counter owned by RealItems::invalidations, so the count outlives the
    // item and the test can read it afterwards.
    explicit CountingProvider(int& invalidations) : invalidations_(invalidations) {}
    int32_t handles(uint32_t) override { return 0; }
    void invalidate() override { ++invalidations_; }
    void writeProperties(IpqSysPropertyBag4*) override {}
    void refresh() override {}
    bool updateProperties(const std::vector<uint32_t>&) override { return false; }
    void setProperties(IpqSysPropertyBag4*, const std::vector<uint32_t>&, bool, std::set<uint32_t>&,
                       bool*, std::string*) override {}

private:
    int& invalidations_;
};

// The configuration's real items over one shared file, with counting provider trees.
class RealItems : public sysapix::ItemFactory {
public:
    explicit RealItems(const std::string& folder) : folder_(folder) {}

    // Counters by token. std::map nodes never move, so references handed to providers stay valid
    // as other tokens are added, and reading a token that never got an item yields 0.
    std::map<std::string, int> invalidations;

    std::vector<std::string> listItemNames() override {
        std::vector<std::string> names;
        // Takes a fresh snapshot of the shared configuration, so the names reflect what it has
        // loaded, not the file's latest state.
        const auto snapshot = configuration.snapshot();
        for (const auto& entry : snapshot->deviceEntries()) {
            names.push_back(entry.first);
        }
        return names;
    }
    std::vector<sysapix::SharedPtrHelper<sysapix::Item>*> createItems() override {
        std::vector<sysapix::SharedPtrHelper<sysapix::Item>*> made;
        for (const std::string& token : listItemNames()) {
            // Every item shares the factory's file, iterators, attributes and configuration, so a
            // transaction through one is seen by the others.
            made.push_back(sysapix::makeShared<sysapix::Item>(
                new kzjsonconfig_sae::Item(token.c_str(), &configuration, nullptr, nullptr,
                                           std::make_unique<CountingProvider>(invalidations[token]),
                                           &file, &iterators, &attributes)));
        }
        return made;
    }

private:
    std::string folder_;
    // Members initialise in declaration order: path_ needs folder_ above it, and file and
    // configuration below need path_ and file, so moving these fields breaks construction.
    std::string path_ = folder_ + "/kzswitch.config";

public:
    kzjsonconfig::LockableFile file{path_.c_str(), true};
    kzjsonconfig_sae_test::NoReportedDevices iterators;
    kzjsonconfig_sae_test::NoAttributes attributes;
    kzjsonconfig::SynchronizedConfiguration configuration{&file, &iterators, &attributes};
};

class Unheard : public sysapix::NotificationHandler {
public:
    void notify(uint32_t, const std::string&) override {}
    void notify(uint32_t, const std::vector<std::string>&) override {}
    bool hasSink() const override { return false; }
};

class NoTasks : public sysapix::TaskQueue {
public:
    // Posted tasks are discarded, so nothing runs in the background and only the expert's direct
    // calls change state.
    void post(const sysapix::TaskHolder&) override {}
};

// The aliases that the file stores, by token.
std::map<std::string, std::string> storedAliases(const std::string& folder) {
    std::map<std::string, std::string> aliases;
    // Reads through a transaction on the file itself, so the result is what is stored, independent
    // of any cache.
    editConfiguration(folder, [&](kzjsonconfig::ConfigurationData& data) {
        for (const auto& entry : data.deviceEntries()) {
            aliases[entry.first] = entry.second->getString(kzjsonconfig::keys::alias,
                                                           kzjsonconfig::kPersistentStorage);
        }
    });
    return aliases;
}

TEST(RenameThroughCacheTest, MovingTheAliasOfAnEntryThatIsNotCachedYetIsAStoredSuccess) {
    for (bool cachedFirst : {false, true}) {
        SCOPED_TRACE(cachedFirst ? "other item cached" : "other item not cached");
        kztest::TemporaryFolder folder;
        editConfiguration(folder.path(), [](auto& data) { putEntry(data, "A", "Alpha"); });
        RealItems items(folder.path());
        sysapix::ItemCache cache(&items);
        Unheard notifications;
        NoTasks tasks;
        sysapix::ItemCacheExpert expert(&cache, &notifications, &tasks);
        std::vector<std::string> names;
        expert.getItemNames(names);
        ASSERT_EQ(names, std::vector<std::string>{"A"});

        if (cachedFirst) {
            // Added here: the shared configuration and the cache follow at once.
            kztest::MemoryDeviceIterator noDevices;
            kzjsonconfig::Configuration transaction(&items.file, &noDevices, nullptr,
                                                    &items.configuration);
            putEntry(transaction.data(), "B", "Beta");
            transaction.commit();
            cache.addItem("B");
        } else {
            // Another process adds B; only a pass over the changes would tell this cache.
            editConfiguration(folder.path(), [](auto& data) { putEntry(data, "B", "Beta"); });
        }

        std::string other;
        // The alias "beta" differs from B's "Beta" only in case, and the expected result counts it
        // as taken: B is moved aside to "Beta_1" and its token comes back in other.
        expert.renameItem("A", "beta", 1, other);
        EXPECT_EQ(other, "B");
        EXPECT_EQ(storedAliases(folder.path()),
                  (std::map<std::string, std::string>{{"A", "beta"}, {"B", "Beta_1"}}));
        // Only a cached B has a provider to invalidate; when B was never cached no item was made
        // for it, and the counter stays 0.
        EXPECT_EQ(items.invalidations["B"], cachedFirst ? 1 : 0);
    }
}

}  // namespace
