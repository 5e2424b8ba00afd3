// Creating simulated modules and deleting modules through the expert implementation, in
// transactions on a configuration file below TMPDIR, as the service sees the results.
#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "errors/Exception.h"
#include "kzjsonconfig/Configuration.h"
#include "kzjsonconfig/ConfigurationFixture.h"
#include "kzjsonconfig/DeviceIteratorFactoryInterface.h"
#include "kzjsonconfig/LockableFile.h"
#include "kzjsonconfig/MemoryDeviceIterator.h"
#include "kzjsonconfig/PXIAliasFactory.h"
#include "kzjsonconfig/SimplePolicy.h"
#include "kzjsonconfig_sae/SnapshotSource.h"
#include "kzjsonconfig_sae/systemAPIExpert/ExpertImplementation.h"
#include "kzjsonlh/cJSONHolder.h"
#include "kzswitch_sae/AttributeProvider.h"
#include "kzswitch_sae/SimulatedRequest.h"
#include "kzswitch_sae/SwitchModels.h"
#include "kzswitch_sae/deviceInterface/CreateNewSimulatedItem.h"
#include "sysapix/HResultException.h"
#include "sysapix/cache/ItemCacheInterface.h"
#include "sysapix/propbag/CpqDynamicPropertyBag.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzswitch_sae {
namespace {

using kztest::MemoryDevice;
using Strings = std::vector<std::string>;

using kzswitch_sae_test::kAlias;
using kzswitch_sae_test::kChassis;
using kzswitch_sae_test::kModel;
using kzswitch_sae_test::kSimulated;
using kzswitch_sae_test::kSlot;
using kzswitch_sae_test::kTopology;
using kzswitch_sae_test::kVendor;

// A token and the item name the service sees for it: the item name has '-' where the token's first
// '/' stands.
constexpr char kPresentToken[] = "PCI:1e4a/3/0";
constexpr char kPresentName[] = "PCI:1e4a-3/0";
constexpr char kGoneToken[] = "PCI:1e4a/4/0";
constexpr char kGoneName[] = "PCI:1e4a-4/0";

// Both modules share IDs and serial number and differ only in token, device path and bus number.
MemoryDevice module(const char* token, uint32_t bus) {
    return {token,
            "/dev/kz/hx6_" + std::to_string(bus),
            {{"pciDeviceID", 0xC4C4}, {"pciSubsystemID", 30445}, {"pciBusNumber", bus}},
            {{"serialNumber", "01ABCDEF"}}};
}

// The devices that the driver reports now.
class DeviceList : public kzjsonconfig::DeviceIteratorFactoryInterface {
public:
    // Copies the current list on each call, so changing devices between loads changes what the
    // next load sees.
    std::unique_ptr<kzjsonconfig::DeviceIteratorInterface> createIterator() const override {
        return std::make_unique<kztest::MemoryDeviceIterator>(devices);
    }
    std::vector<MemoryDevice> devices;
};

// Records the posts; nothing else is asked of it here.
class PostRecordingCache : public sysapix::ItemCacheInterface {
public:
    // Any call other than the two posts throws. unexpected is [[noreturn]], so the value-returning
    // overrides need no return statement.
    void refresh() override { unexpected(); }
    void getItemNames(std::vector<std::string>&) override { unexpected(); }
    bool isEmpty() override { unexpected(); }
    sysapix::SharedPtrHelper<sysapix::Item>* getItem(const std::string&) override { unexpected(); }
    bool contains(const std::string&) override { unexpected(); }
    std::vector<sysapix::SharedPtrHelper<sysapix::Item>*> getItems() override { unexpected(); }
    void addItems(const std::vector<std::string>&) override { unexpected(); }
    void addItem(const std::string& name) override { posts.push_back("added " + name); }
    void changeItems(const std::vector<std::string>&) override { unexpected(); }
    void changeItem(const std::string&) override { unexpected(); }
    void removeItems(const std::vector<std::string>&) override { unexpected(); }
    void removeItem(const std::string& name) override { posts.push_back("removed " + name); }
    void onChange(uint32_t, const std::string&) override { unexpected(); }
    void onChanges(uint32_t, const std::vector<std::string>&) override { unexpected(); }

    Strings posts;

private:
    [[noreturn]] static void unexpected() { throw std::logic_error("not used by the expert"); }
};

class ExpertImplementationItemsTest : public testing::Test {
protected:
    // The models must be registered in mapper_ before any creation, because the chain maps the
    // request's model through it.
    void SetUp() override {
        addSwitchModels(mapper_);
        // A module that stays reported and one that was reported once.
        devices_.devices = {module(kPresentToken, 3), module(kGoneToken, 4)};
        load();
        // The second load no longer reports kGoneToken, but its entry stays in the file; later
        // cases create and delete beside it.
        devices_.devices = {module(kPresentToken, 3)};
        load();
        newRequest();
    }

    // A valid request in a new bag.
    void newRequest() { kzswitch_sae_test::newSimulatedRequest(request_); }

    // A transaction that only loads and commits what the load changed.
    void load() {
        // The iterator is held in a local so that it outlives the temporary Configuration whose
        // commit reads it.
        const auto iterator = devices_.createIterator();
        kzjsonconfig::Configuration(&file_, iterator.get(), &provider_, nullptr).commit();
    }

    // The tokens of the stored entries, in file order.
    Strings storedTokens() const {
        // A file that fails to parse gives a null tree, and every lookup below then yields
        // nothing, so the result is an empty list rather than a crash.
        const kzjsonlh::cJSONHolder tree(cJSON_Parse(kztest::readFile(path_).c_str()));
        Strings tokens;
        const cJSON* devices = cJSON_GetObjectItem(tree.get(), "devices");
        // The child chain of "devices" gives the entries in the order they appear in the file.
        for (const cJSON* entry = devices != nullptr ? devices->child : nullptr; entry != nullptr;
             entry = entry->next) {
            tokens.emplace_back(entry->string);
        }
        return tokens;
    }

    // A stored entry's persisted member as text; "-" when absent.
    std::string storedMember(const std::string& token, const char* name) const {
        const kzjsonlh::cJSONHolder tree(cJSON_Parse(kztest::readFile(path_).c_str()));
        // An absent entry or member, or a member that is not a string, all give "-".
        const cJSON* entry =
            cJSON_GetObjectItem(cJSON_GetObjectItem(tree.get(), "devices"), token.c_str());
        const cJSON* member = cJSON_GetObjectItem(entry, name);
        return cJSON_IsString(member) ? member->valuestring : "-";
    }

    // The HRESULT that the service would see for the call, as its COM boundary maps it.
    HRESULT serviceResult(const std::function<void()>& call) {
        try {
            call();
            return 0;
        } catch (...) {
            // Errors derived from kzerr::ExceptionBase get the code from the expert's own
            // translation; hresultOfCurrentException maps every other exception.
            return sysapix::hresultOfCurrentException([this](const kzerr::ExceptionBase&) {
                return expert_.translateCurrentException(nullptr);
            });
        }
    }

    // Order matters: folder_ then path_ then file_, and every object that expert_ points to is
    // declared before it. request_ is declared last and filled by newRequest in SetUp.
    kztest::TemporaryFolder folder_;
    const std::string path_ = folder_.file("kzswitch.config");
    kzjsonconfig::LockableFile file_{path_.c_str(), true};
    kzjsonconfig_sae::ModelNameAndModelNumberMapper mapper_;
    kzjsonconfig::PXIAliasFactory aliases_{nullptr, "Switch"};
    AttributeProvider provider_{&aliases_, nullptr};
    CreateNewSimulatedItem chain_{&mapper_, &aliases_};
    // Refuses a new alias that duplicates another entry's alias; the refused-request case shows
    // this also applies to an alias in other letters.
    kzjsonconfig::SimplePolicy policy_{kzjsonconfig::SimplePolicy::kRejectDuplicateAlias};
    DeviceList devices_;
    kzjsonconfig_sae::SnapshotSource configuration_;
    PostRecordingCache cache_;
    kzjsonconfig_sae::ExpertImplementation expert_{&cache_,    &configuration_, &file_, &devices_,
                                                   &provider_, &policy_,        &chain_};
    sysapix::PropertyBagHandle request_;
};

TEST_F(ExpertImplementationItemsTest, CheckingARequestFillsTheUsedTagsAndWritesNothing) {
    const std::string before = kztest::readFile(path_);
    std::set<uint32_t> used;
    // Validation alone gives no name, records the six request tags it read, and neither writes the
    // file, updates the shared configuration nor posts.
    EXPECT_EQ(expert_.createNewItem(request_, used, true, nullptr), "");
    EXPECT_EQ(used, (std::set<uint32_t>{kSimulated, kVendor, kModel, kChassis, kSlot, kTopology}));
    EXPECT_EQ(kztest::readFile(path_), before);
    EXPECT_EQ(configuration_.updated(), nullptr);
    EXPECT_TRUE(cache_.posts.empty());
}

TEST_F(ExpertImplementationItemsTest, TwoCreationsFromOneRequestMakeTwoRandomTokens) {
    std::set<uint32_t> used;
    const std::string first = expert_.createNewItem(request_, used, false, nullptr);
    const std::string second = expert_.createNewItem(request_, used, false, nullptr);

    // Version 4 UUID: the third group starts with 4 and the fourth with 8, 9, a or b.
    const std::regex uuid4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(first, uuid4)) << first;
    EXPECT_TRUE(std::regex_match(second, uuid4)) << second;
    EXPECT_NE(first, second);
    // Each creation posts exactly one addition, in creation order.
    EXPECT_EQ(cache_.posts, (Strings{"added " + first, "added " + second}));

    const Strings stored = storedTokens();
    EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()),
              (std::set<std::string>{kPresentToken, kGoneToken, first, second}));
    // Aliases come from chassis and slot. The second creation with the same request gets the
    // suffix "_1", so it does not collide with the first.
    EXPECT_EQ(storedMember(first, "alias"), "PXI12Slot3");
    EXPECT_EQ(storedMember(second, "alias"), "PXI12Slot3_1");
    EXPECT_EQ(storedMember(second, "configured_topology"), "6611/2-Wire Quad 16x1 Mux");
    // Members that every entry gets at a load are there from the start.
    EXPECT_NE(storedMember(second, "uuid"), "-");

    // Not null after a committed creation, and it already holds the new entry without a new load.
    ASSERT_NE(configuration_.updated(), nullptr);
    EXPECT_NE(configuration_.updated()->findDeviceEntry(second.c_str()), nullptr)
        << "the shared configuration follows at once";
}

// A refused request leaves the file, the shared configuration and the cache as they were.
TEST_F(ExpertImplementationItemsTest, ARefusedRequestChangesNothing) {
    std::set<uint32_t> used;
    // An existing simulated entry with alias PXI12Slot3, so that the lowercase alias below has an
    // entry to clash with.
    const std::string created = expert_.createNewItem(request_, used, false, nullptr);
    const std::string before = kztest::readFile(path_);
    cache_.posts.clear();
    // Emptying the shared configuration means that any update by a refused request would show as
    // entries at the end.
    configuration_.update(kzjsonconfig::ConfigurationData());

    const struct {
        std::function<void()> change;
        uint32_t result;
    } cases[] = {
        // Another entry's alias in other letters: the policy's refusal, not a collision.
        {[&] { request_.set(kAlias, "pxi12slot3"); }, 0x8004037Fu},
        {[&] { request_.set(kSimulated, false); }, 0x8004037Fu},
        {[&] { request_.set(kAlias, "_leading"); }, 0x8004037Au},
        {[&] { request_.remove(kSlot); }, 0x80040371u},
    };
    for (const auto& c : cases) {
        // Each change is applied to a fresh valid request, so only that change can cause the
        // refusal.
        newRequest();
        c.change();
        // Validation and applying must refuse with the same code.
        for (const bool validateOnly : {true, false}) {
            EXPECT_EQ(static_cast<uint32_t>(serviceResult(
                          [&] { expert_.createNewItem(request_, used, validateOnly, nullptr); })),
                      c.result);
        }
    }
    EXPECT_EQ(kztest::readFile(path_), before);
    EXPECT_TRUE(cache_.posts.empty());
    EXPECT_TRUE(configuration_.updated()->deviceEntries().empty());
    // The entry created before the refusals keeps its alias.
    EXPECT_EQ(storedMember(created, "alias"), "PXI12Slot3");
}

TEST_F(ExpertImplementationItemsTest, DeletingChecksTheEntryAndItsRemovalBeforeTheMode) {
    std::set<uint32_t> used;
    const std::string simulated = expert_.createNewItem(request_, used, false, nullptr);
    cache_.posts.clear();
    // Reset to empty so that any deletion that changes something would leave entries in the shared
    // configuration.
    configuration_.update(kzjsonconfig::ConfigurationData());
    const std::string before = kztest::readFile(path_);

    const struct {
        std::string name;
        int32_t mode;
        uint32_t result;
    } cases[] = {
        {kPresentName, 0, 0x8004038Fu},
        {kPresentName, 3, 0x8004038Fu},
        {kPresentName, -1, 0x8004038Fu},
        {"PCI:1e4a-9/0", 0, 0x80040375u},
        {simulated, 3, 0x80040376u},
        {simulated, -2, 0x80040376u},
        {kGoneName, 7, 0x80040376u},
        {simulated, -1, 0u},
        {kGoneName, -1, 0u},
    };
    for (const auto& c : cases) {
        bool flag = true;
        EXPECT_EQ(static_cast<uint32_t>(
                      serviceResult([&] { expert_.deleteItem(c.name, c.mode, &flag, nullptr); })),
                  c.result)
            << c.name << " mode " << c.mode;
        EXPECT_EQ(flag, c.result != 0) << "the flag is cleared only on success";
    }
    EXPECT_EQ(kztest::readFile(path_), before);
    EXPECT_TRUE(configuration_.updated()->deviceEntries().empty());
    EXPECT_TRUE(cache_.posts.empty());
}

TEST_F(ExpertImplementationItemsTest, EachRemovingModeRemovesTheEntryAndPostsTheName) {
    std::set<uint32_t> used;
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i) {
        names.push_back(expert_.createNewItem(request_, used, false, nullptr));
    }
    // Removed by its item name, which differs from the stored token kGoneToken.
    names.push_back(kGoneName);  // a real module that is no longer reported
    cache_.posts.clear();

    // Modes 0, 1 and 2 each remove one entry. Trace of the entry count: 4 (present, gone and two
    // simulated) becomes 3, then 2, then 1.
    for (int32_t mode = 0; mode <= 2; ++mode) {
        bool flag = true;
        expert_.deleteItem(names[mode], mode, &flag, nullptr);
        EXPECT_FALSE(flag);
        EXPECT_EQ(cache_.posts.back(), "removed " + names[mode]);
        ASSERT_NE(configuration_.updated(), nullptr);
        EXPECT_EQ(configuration_.updated()->deviceEntries().size(), 3u - mode);
    }
    // Only the module still reported is left in the file.
    EXPECT_EQ(storedTokens(), (Strings{kPresentToken}));
    EXPECT_EQ(cache_.posts.size(), 3u);
}

}  // namespace
}  // namespace kzswitch_sae
