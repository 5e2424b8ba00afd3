// Provider trees: fixed values and values copied from a device entry, written into the service's
// own bag, and the composite that asks its children in order.
#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/numeric/conversion/cast.hpp>

#include "errors/Exception.h"
#include "kzjsonconfig/DeviceEntry.h"
#include "kzjsonconfig_sae/propertyProvider/CompositePropertyProvider.h"
#include "kzjsonconfig_sae/propertyProvider/ConstantDeviceEntryPropertyProvider.h"
#include "kzjsonconfig_sae/propertyProvider/ConstantPropertyProvider.h"
#include "sysapihost/BagReader.h"
#include "sysapihost/HostBag.h"

namespace kzjsonconfig_sae {
namespace {

using sysapihost::BagValue;
using sysapihost::BagValues;
using sysapix::ValueProperty;

// The base of a 0x1000-wide block of tags: kTag through kTag + 0xFFF.
constexpr uint32_t kTag = 0x1005000;
constexpr _GUID kGuid = {0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};

// Bag strings are read back as optional wide strings, so expected strings are wrapped the same
// way.
std::optional<std::wstring> wide(const std::wstring& text) {
    return text;
}

TEST(ConstantPropertyProviderTest, ServesTheTagsOfItsRangeOnly) {
    ConstantPropertyProvider<ValueProperty<kTag>, uint32_t> provider(7);
    const struct {
        uint32_t tag;
        int32_t answer;
    } cases[] = {{kTag, kHandled},        {kTag + 0x123, kHandled},     {kTag + 0xFFF, kHandled},
                 {kTag - 1, kNotHandled}, {kTag + 0x1000, kNotHandled}, {0, kNotHandled}};
    for (const auto& c : cases) {
        EXPECT_EQ(provider.handles(c.tag), c.answer) << std::hex << c.tag;
    }
}

TEST(ConstantPropertyProviderTest, WritesEachValueTypeUnderTheBaseTagAndIgnoresTheRest) {
    std::vector<std::unique_ptr<PropertyProviderInterface>> providers;
    providers.push_back(
        std::make_unique<ConstantPropertyProvider<ValueProperty<0x1001000>, bool>>(true));
    providers.push_back(
        std::make_unique<ConstantPropertyProvider<ValueProperty<0x101c000>, int32_t>>(-5));
    providers.push_back(
        std::make_unique<ConstantPropertyProvider<ValueProperty<0x1037000>, uint32_t>>(9));
    providers.push_back(
        std::make_unique<ConstantPropertyProvider<ValueProperty<0x1022000>, _GUID>>(kGuid));
    providers.push_back(
        std::make_unique<ConstantPropertyProvider<ValueProperty<0x1004000>, std::string>>(
            "Reed relay \xc3\xa9"));
    const auto bag = sysapihost::createHostBag();
    for (const auto& provider : providers) {
        provider->invalidate();
        provider->refresh();
        provider->writeProperties(bag.get());
        // A constant never reports a change, not even for its own tag 0x1001000.
        EXPECT_FALSE(provider->updateProperties({0x1001000, 0x101c000}));
        std::set<uint32_t> consumed;
        bool changed = true;
        // changed starts true and must stay true: setProperties consumes no tag and does not clear
        // the caller's flag.
        provider->setProperties(bag.get(), {0x1001000, 0x1004000}, true, consumed, &changed,
                                nullptr);
        EXPECT_TRUE(consumed.empty());
        EXPECT_TRUE(changed);
    }
    // All five providers wrote into the same bag, each under its own base tag only.
    EXPECT_EQ(sysapihost::readBag(bag.get()),
              (BagValues{{0x1001000, BagValue(true)},
                         {0x101c000, BagValue(int32_t{-5})},
                         {0x1037000, BagValue(uint32_t{9})},
                         {0x1022000, BagValue(kGuid)},
                         {0x1004000, BagValue(wide(L"Reed relay \u00e9"))}}));
}

// A child whose answers a test chooses, and which notes its calls in a shared log.
class ScriptedProvider : public PropertyProviderInterface {
public:
    // Keeps a reference to the log, so the log must outlive the provider.
    ScriptedProvider(std::string name, std::vector<std::string>& log)
        : name_(std::move(name)), log_(log) {}

    // Returned by handles for every tag; set per test to choose which child serves.
    int32_t answer = kNotHandled;
    bool updateAnswer = false;
    bool setsChanged = false;
    bool throwsOnWrite = false;

    int32_t handles(uint32_t) override {
        log_.push_back(name_ + " handles");
        return answer;
    }
    void invalidate() override { log_.push_back(name_ + " invalidate"); }
    void writeProperties(IpqSysPropertyBag4*) override {
        log_.push_back(name_ + " write");
        if (throwsOnWrite) {
            throw std::runtime_error("write failed");
        }
    }
    void refresh() override { log_.push_back(name_ + " refresh"); }
    bool updateProperties(const std::vector<uint32_t>& tags) override {
        log_.push_back(name_ + " update " + std::to_string(tags.size()));
        return updateAnswer;
    }
    void setProperties(IpqSysPropertyBag4*, const std::vector<uint32_t>& tags, bool validateOnly,
                       std::set<uint32_t>& consumed, bool* changed, std::string*) override {
        log_.push_back(name_ + (validateOnly ? " validate" : " set"));
        // Fails if the composite passed on a flag that is already true. The second setProperties
        // call in the order test passes true to the composite, so each child must get a fresh
        // false flag.
        EXPECT_FALSE(*changed) << "each child starts with a flag of its own";
        consumed.insert(tags.begin(), tags.end());
        if (setsChanged) {
            *changed = true;
        }
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class CompositePropertyProviderTest : public testing::Test {
protected:
    // addProvider takes the unique_ptr by reference and moves out of it, so holder is null
    // afterwards. The returned reference stays valid while composite_ owns the child.
    ScriptedProvider& add(const std::string& name) {
        auto child = std::make_unique<ScriptedProvider>(name, log_);
        ScriptedProvider& added = *child;
        std::unique_ptr<PropertyProviderInterface> holder = std::move(child);
        composite_.addProvider(holder);
        EXPECT_EQ(holder, nullptr);
        return added;
    }

    // Declared before composite_ so that it is destroyed after it: the children log into it
    // through references until they are gone.
    std::vector<std::string> log_;
    CompositePropertyProvider composite_;
};

TEST_F(CompositePropertyProviderTest, TheFirstServingChildAnswers) {
    ScriptedProvider& first = add("a");
    ScriptedProvider& second = add("b");
    add("c");
    EXPECT_EQ(composite_.handles(kTag), kNotHandled);
    second.answer = kHandledVolatile;
    log_.clear();
    EXPECT_EQ(composite_.handles(kTag), kHandledVolatile);
    // Once "b" serves, "c" is never asked.
    EXPECT_EQ(log_, (std::vector<std::string>{"a handles", "b handles"}));
    first.answer = kHandled;
    // When two children serve, the earlier one's answer wins.
    EXPECT_EQ(composite_.handles(kTag), kHandled);
}

TEST_F(CompositePropertyProviderTest, EveryChildIsCalledInOrderAndChangesAreJoined) {
    add("a").updateAnswer = true;
    add("b").setsChanged = true;
    add("c");
    composite_.invalidate();
    composite_.refresh();
    // updateProperties is true when any child reports a change; here only "a" does. Every child
    // still receives the full list of two tags.
    EXPECT_TRUE(composite_.updateProperties({kTag, kTag + 0x1000}));
    std::set<uint32_t> consumed;
    bool changed = false;
    composite_.setProperties(nullptr, {kTag}, true, consumed, &changed, nullptr);
    EXPECT_TRUE(changed);
    // changed comes from "b" alone, and consumed is the union of the tags every child consumed.
    EXPECT_EQ(consumed, std::set<uint32_t>{kTag});
    // changed is already true here. Each child must still get a false flag of its own, which
    // ScriptedProvider checks.
    composite_.setProperties(nullptr, {kTag}, false, consumed, &changed, nullptr);
    // Every child is called for each operation, in the order it was added, with none skipped.
    EXPECT_EQ(log_, (std::vector<std::string>{
                        "a invalidate", "b invalidate", "c invalidate", "a refresh", "b refresh",
                        "c refresh", "a update 2", "b update 2", "c update 2", "a validate",
                        "b validate", "c validate", "a set", "b set", "c set"}));
}

TEST_F(CompositePropertyProviderTest, AThrowingChildEndsTheWriteWithEarlierValuesInTheBag) {
    composite_.addProvider(
        std::make_unique<ConstantPropertyProvider<ValueProperty<0x1001000>, bool>>(false));
    add("thrower").throwsOnWrite = true;
    composite_.addProvider(
        std::make_unique<ConstantPropertyProvider<ValueProperty<0x1037000>, uint32_t>>(3));
    add("after");
    const auto bag = sysapihost::createHostBag();
    EXPECT_THROW(composite_.writeProperties(bag.get()), std::runtime_error);
    // Only the value written before the throwing child is in the bag; the constant added after it
    // never wrote.
    EXPECT_EQ(sysapihost::readBag(bag.get()), (BagValues{{0x1001000, BagValue(false)}}));
    // The constants do not log, so the single entry shows that "after" was never called.
    EXPECT_EQ(log_, std::vector<std::string>{"thrower write"});
}

TEST_F(CompositePropertyProviderTest, AnEmptyCompositeServesNothingAndChangesNothing) {
    const auto bag = sysapihost::createHostBag();
    EXPECT_EQ(composite_.handles(kTag), kNotHandled);
    composite_.writeProperties(bag.get());
    EXPECT_TRUE(sysapihost::readBag(bag.get()).empty());
    EXPECT_FALSE(composite_.updateProperties({kTag}));
    for (const bool before : {false, true}) {
        std::set<uint32_t> consumed;
        bool changed = before;
        composite_.setProperties(bag.get(), {kTag}, true, consumed, &changed, nullptr);
        // With no children, the caller's flag keeps its value, false or true, and no tag is
        // consumed.
        EXPECT_EQ(changed, before);
        EXPECT_TRUE(consumed.empty());
    }
}

// Device entries of a persisted and a volatile section.
class DeviceEntryProviderTest : public testing::Test {
protected:
    void SetUp() override {
        // slot -1 and negative -3 are negative numbers for the unsigned cases.
        persisted_ = cJSON_Parse(R"({"subsystem_id": 30447, "simulated": true,
            "configured_topology": "6620/2-Wire 4x64 Matrix", "serial_number": 5,
            "pxi_slot_number": -1, "negative": -3})");
        volatile_ =
            cJSON_Parse(R"({"interface_path": "/dev/kzhx6-slot3", "pci_bus": 4294967296})");
        ASSERT_NE(persisted_, nullptr);
        ASSERT_NE(volatile_, nullptr);
    }
    void TearDown() override {
        // cJSON_Delete accepts null. After the copy test calls TearDown itself and nulls both
        // pointers, the fixture's own TearDown therefore frees nothing twice.
        cJSON_Delete(persisted_);
        cJSON_Delete(volatile_);
    }
    kzjsonconfig::DeviceEntry entry() const { return {"token", persisted_, volatile_}; }

    cJSON* persisted_ = nullptr;
    cJSON* volatile_ = nullptr;
};

constexpr char kSubsystemId[] = "subsystem_id";
constexpr char kSimulated[] = "simulated";
constexpr char kTopology[] = "configured_topology";
constexpr char kSerialNumber[] = "serial_number";
constexpr char kSlot[] = "pxi_slot_number";
constexpr char kInterfacePath[] = "interface_path";
constexpr char kPciBus[] = "pci_bus";
constexpr char kNegative[] = "negative";
// Present in neither section.
constexpr char kMissing[] = "missing";

using kzjsonconfig::kPersistentStorage;
using kzjsonconfig::kVolatileStorage;

struct ModelName {
    // Given 30447, it returns "model 30447", which is written as the item's string value.
    std::string operator()(uint32_t number) const { return "model " + std::to_string(number); }
};

TEST_F(DeviceEntryProviderTest, CopiesTheMemberOnceThroughItsConverter) {
    ConstantDeviceEntryPropertyProvider<ValueProperty<0x1005000>, kSubsystemId, kPersistentStorage,
                                        uint32_t>
        number(entry());
    ConstantDeviceEntryPropertyProvider<ValueProperty<0x1006000>, kSubsystemId, kPersistentStorage,
                                        uint32_t, ModelName>
        name(entry());
    ConstantDeviceEntryPropertyProvider<ValueProperty<0x1009000>, kSimulated, kPersistentStorage,
                                        bool>
        simulated(entry());
    ConstantDeviceEntryPropertyProvider<ValueProperty<0x10004000>, kTopology, kPersistentStorage,
                                        std::string>
        topology(entry());
    ConstantDeviceEntryPropertyProvider<ValueProperty<0x100b000>, kSlot, kPersistentStorage,
                                        int32_t>
        slot(entry());
    ConstantDeviceEntryPropertyProvider<ValueProperty<0x1070000>, kInterfacePath, kVolatileStorage,
                                        std::string>
        path(entry());
    // The providers keep copies: the entry's trees may go.
    TearDown();
    persisted_ = volatile_ = nullptr;

    const auto bag = sysapihost::createHostBag();
    for (PropertyProviderInterface* provider :
         std::initializer_list<PropertyProviderInterface*>{&number, &name, &simulated, &topology,
                                                           &slot, &path}) {
        provider->writeProperties(bag.get());
    }
    EXPECT_EQ(sysapihost::readBag(bag.get()),
              (BagValues{{0x1005000, BagValue(uint32_t{30447})},
                         {0x1006000, BagValue(wide(L"model 30447"))},
                         {0x1009000, BagValue(true)},
                         {0x10004000, BagValue(wide(L"6620/2-Wire 4x64 Matrix"))},
                         {0x100b000, BagValue(int32_t{-1})},
                         {0x1070000, BagValue(wide(L"/dev/kzhx6-slot3"))}}));
    // 0x1005fff is the last tag of number's block.
    EXPECT_EQ(number.handles(0x1005fff), kHandled);
}

TEST_F(DeviceEntryProviderTest, AMissingOrMistypedMemberFailsTheBuild) {
    // Returns the status code of a kzerr::Exception, or 0 when the build succeeds.
    const auto code = [](auto build) {
        try {
            build();
        } catch (const kzerr::Exception& error) {
            return error.status().code;
        }
        return 0;
    };
    const kzjsonconfig::DeviceEntry e = entry();
    EXPECT_EQ(code([&] {
                  ConstantDeviceEntryPropertyProvider<ValueProperty<kTag>, kMissing,
                                                      kPersistentStorage, std::string>{e};
              }),
              -52006);
    EXPECT_EQ(code([&] {
                  ConstantDeviceEntryPropertyProvider<ValueProperty<kTag>, kSerialNumber,
                                                      kPersistentStorage, std::string>{e};
              }),
              -52004);
    EXPECT_EQ(code([&] {
                  ConstantDeviceEntryPropertyProvider<ValueProperty<kTag>, kSubsystemId,
                                                      kVolatileStorage, uint32_t>{e};
              }),
              -52006);
    EXPECT_THROW((ConstantDeviceEntryPropertyProvider<ValueProperty<kTag>, kNegative,
                                                      kPersistentStorage, uint32_t>{e}),
                 boost::numeric::bad_numeric_cast);
    EXPECT_THROW((ConstantDeviceEntryPropertyProvider<ValueProperty<kTag>, kPciBus,
                                                      kVolatileStorage, uint32_t>{e}),
                 boost::numeric::bad_numeric_cast);
}

}  // namespace
}  // namespace kzjsonconfig_sae
