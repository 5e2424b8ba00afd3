// Items over a provider tree and devices of the test's own, made one per entry by the item
// factory, and renamed through transactions on a file below TMPDIR.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "errors/Exception.h"
#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/ConfigurationErrors.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig_sae/StoredConfiguration.h"
#include "kzjsonconfig_sae/deviceInterface/NotSupportedFirmwareDevice.h"
#include "kzjsonconfig_sae/deviceInterface/SimulatedDiagnosticDevice.h"
#include "kzjsonconfig_sae/propertyProvider/PropertyProviderFactoryInterface.h"
#include "kzjsonconfig_sae/systemAPIExpert/Item.h"
#include "kzjsonconfig_sae/systemAPIExpert/ItemFactory.h"
#include "sysapihost/BagReader.h"
#include "sysapix/HResultException.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzjsonconfig_sae {
namespace {

using ItemRef = sysapix::SharedRef<sysapix::Item>;

// The one tag RecordingProvider writes and claims. Its handles compares for equality, so other
// tags in the same 0x1000-wide block are not claimed.
constexpr uint32_t kValueTag = 0x1001000;

// Writes one value; counts invalidations; its write fails on demand.
class RecordingProvider : public PropertyProviderInterface {
public:
    // Only the exact value kValueTag gives kHandled. kValueTag + 1 and every other tag give
    // kNotHandled.
    int32_t handles(uint32_t tag) override { return tag == kValueTag ? kHandled : kNotHandled; }
    // Counted so the rename tests can check that the item's provider is invalidated once for a
    // committed rename and not at all for a refused one.
    void invalidate() override { ++invalidations; }
    // The value goes into the bag before the optional throw, so a failing write leaves a partly
    // filled bag behind. The properties test checks that such a bag is not handed to the caller.
    void writeProperties(IpqSysPropertyBag4* bag) override {
        sysapix::PropertyBagHandle(bag).set(kValueTag, true);
        if (failing) {
            throw sysapix::FailException(SYSAPIX_SOURCE_LOCATION());
        }
    }
    void refresh() override {}
    // Never reports a change. Together with the empty setProperties below, it consumes no tags and
    // leaves the caller's changed flag as it was.
    bool updateProperties(const std::vector<uint32_t>&) override { return false; }
    void setProperties(IpqSysPropertyBag4*, const std::vector<uint32_t>&, bool, std::set<uint32_t>&,
                       bool*, std::string*) override {}

    int invalidations = 0;
    // Set through ItemTest::provider_ after the item is built, so that every later writeProperties
    // throws after writing.
    bool failing = false;
};

// Used by ItemFactory to build one provider per item. It ignores the key and returns a new
// RecordingProvider through a raw pointer that the caller then owns.
class RecordingProviders : public PropertyProviderFactoryInterface {
public:
    PropertyProviderInterface* create(const char*) override { return new RecordingProvider; }
};

// A diagnostic device of chosen abilities that records which of its actions ran.
class RecordingDevice : public SimulatedDiagnosticDevice {
public:
    // The five flags go to the first five base arguments and choose which reset and self-test
    // actions the device offers. The remaining base arguments are fixed at false or 0.
    RecordingDevice(bool reset, bool resetMode1, bool selfTest, bool selfTestMode1,
                    bool selfTestMode2)
        : SimulatedDiagnosticDevice(reset, resetMode1, selfTest, selfTestMode1, selfTestMode2,
                                    false, false, false, 0, false, false, false, false) {}
    // Each action appends its word and a space. A case can then compare the whole history with one
    // string, such as "reset1 " for one mode-1 reset or "" for none.
    void reset(void*) override { ran += "reset "; }
    void resetMode1(void*) override { ran += "reset1 "; }
    void selfTest(void*) override { ran += "selfTest "; }
    void selfTestMode1(void*) override { ran += "selfTest1 "; }
    void selfTestMode2(void*) override { ran += "selfTest2 "; }

    // Starts empty for each device, so the loop in the reset test builds a fresh device per case.
    std::string ran;
};

// A new Product for every key.
template <class Interface, class Product>
class TestFactory : public atut::FactoryInterface<const char*, Interface> {
public:
    // Ignores the key and makes a new Product on every call, so each cache lookup the factory
    // triggers yields a distinct object. destroy deletes what create returned.
    Interface* create(const char* const&) override { return new Product(); }
    void destroy(Interface* device) override { delete device; }
};

// A device with all five abilities that is default-constructible, which TestFactory needs for its
// new Product().
struct AbleDevice : RecordingDevice {
    AbleDevice() : RecordingDevice(true, true, true, true, true) {}
};

// The HRESULT an item call failed with, or 0.
uint32_t failure(const std::function<void()>& call) {
    // Only HResultException is caught. Any other exception escapes and fails the test. A call that
    // returns gives 0, which cannot be told apart from a thrown HRESULT of 0.
    try {
        call();
    } catch (const sysapix::HResultException& error) {
        return static_cast<uint32_t>(error.hresult());
    }
    return 0;
}

// The status a call failed with, or 0.
uint32_t status(const std::function<void()>& call) {
    // Catches kzerr::ExceptionBase and narrows its status code to uint32_t. Negative codes
    // therefore compare equal to the static_cast error constants the rename tests expect.
    try {
        call();
    } catch (const kzerr::ExceptionBase& error) {
        return static_cast<uint32_t>(error.status().code);
    }
    return 0;
}

class ItemTest : public testing::Test {
protected:
    // Builds an Item over stored_ with a fresh RecordingProvider. The raw pointer is saved in
    // provider_ before the unique_ptr moves into the Item, so provider_ refers to the most
    // recently built item's provider and is usable only while that item lives. Without firmware,
    // the item gets notSupported_.
    std::unique_ptr<Item> item(const char* token, DiagnosticDeviceInterface* device,
                               FirmwareDeviceInterface* firmware = nullptr) {
        auto provider = std::make_unique<RecordingProvider>();
        provider_ = provider.get();
        return std::make_unique<Item>(
            token, &stored_.source, device, firmware != nullptr ? firmware : &notSupported_,
            std::move(provider), &stored_.file, &stored_.devices, nullptr);
    }

    // Holds the source, file and device list that every item in a test shares. A rename through
    // one item is therefore visible in that file and the source.
    StoredConfiguration stored_;
    // Firmware used by item() when no firmware is passed; each firmware call on it is expected to
    // fail with 0x80004001.
    NotSupportedFirmwareDevice notSupported_;
    RecordingProvider* provider_ = nullptr;
};

TEST_F(ItemTest, NamesAreTokensWithTheFirstSlashOfAPciOrUsbTokenWrittenAsADash) {
    const struct {
        const char* token;
        const char* name;
    } cases[] = {{"PCI:a/b/c", "PCI:a-b/c"},
                 {"USB:x/y", "USB:x-y"},
                 {"XYZ:a/b", "XYZ:a/b"},
                 {"pci:a/b", "pci:a/b"}};  // in token order
    // Each token gets an empty persisted section and an empty volatile section. The expected names
    // are built in the same order, so listItemNames and createItems must keep the source's token
    // order.
    for (const auto& c : cases) {
        stored_.source.add(c.token, "{}", "{}");
    }
    // Each factory hands a new device per key to its cache. The ItemFactory receives the caches,
    // not the factories.
    TestFactory<DiagnosticDeviceInterface, AbleDevice> diagnosticFactory;
    TestFactory<FirmwareDeviceInterface, NotSupportedFirmwareDevice> firmwareFactory;
    DiagnosticDeviceCache diagnostics(&diagnosticFactory);
    FirmwareDeviceCache firmware(&firmwareFactory);
    RecordingProviders providers;
    ItemFactory factory(&stored_.source, &diagnostics, &firmware, &providers, &stored_.file,
                        &stored_.devices, nullptr);

    std::vector<std::string> expected;
    for (const auto& c : cases) {
        expected.push_back(c.name);
    }
    // Worked cases: "PCI:a/b/c" becomes "PCI:a-b/c", so only the first slash changes. "XYZ:a/b"
    // keeps its slash, and "pci:a/b" does too, so the prefix match is case-sensitive.
    EXPECT_EQ(factory.listItemNames(), expected);

    // Each returned holder is wrapped in an ItemRef, which takes it over for the rest of the test.
    std::vector<ItemRef> first;
    for (auto* holder : factory.createItems()) {
        first.emplace_back(holder);
    }
    std::vector<ItemRef> second;
    for (auto* holder : factory.createItems()) {
        second.emplace_back(holder);
    }
    ASSERT_EQ(first.size(), expected.size());
    ASSERT_EQ(second.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(first[i]->getName(), expected[i]);
        EXPECT_EQ(second[i]->getName(), expected[i]);
        // Both the holders and the items inside them differ between the two calls, so createItems
        // builds new items every time rather than returning earlier ones.
        EXPECT_NE(first[i].get(), second[i].get());
        EXPECT_NE(first[i].get()->get(), second[i].get()->get());
    }
}

TEST_F(ItemTest, ResetAndSelfTestModesReachTheDeviceOnlyWhereItCan) {
    const struct {
        const char* what;
        // A single flag passed to all five abilities of RecordingDevice.
        bool able;  // every ability, or none
        std::function<void(Item&)> call;
        uint32_t code;
        const char* ran;
    } cases[] = {
        {"reset 0", true, [](Item& i) { i.reset(0, nullptr, nullptr); }, 0, "reset "},
        {"reset 0 refused", false, [](Item& i) { i.reset(0, nullptr, nullptr); }, 0x80004001, ""},
        {"reset 1", true, [](Item& i) { i.reset(1, nullptr, nullptr); }, 0, "reset1 "},
        {"reset 1 refused", false, [](Item& i) { i.reset(1, nullptr, nullptr); }, 0x80040376, ""},
        {"reset 5", true, [](Item& i) { i.reset(5, nullptr, nullptr); }, 0x80040376, ""},
        {"reset -1", true, [](Item& i) { i.reset(-1, nullptr, nullptr); }, 0x80040376, ""},
        {"self-test 0", true, [](Item& i) { i.selfTest(0, nullptr); }, 0, "selfTest "},
        {"self-test 0 unasked", false, [](Item& i) { i.selfTest(0, nullptr); }, 0, "selfTest "},
        {"self-test 1", true, [](Item& i) { i.selfTest(1, nullptr); }, 0, "selfTest1 "},
        {"self-test 2", true, [](Item& i) { i.selfTest(2, nullptr); }, 0, "selfTest2 "},
        {"self-test 2 refused", false, [](Item& i) { i.selfTest(2, nullptr); }, 0x80040376, ""},
        {"self-test 3", true, [](Item& i) { i.selfTest(3, nullptr); }, 0x80040376, ""},
        {"self-calibration refused", false, [](Item& i) { i.selfCalibrate(nullptr); }, 0x80004001,
         ""},
        {"unsupported", true, [](Item& i) { i.unsupportedOperation(); }, 0x80004001, ""},
    };
    // Each case gets a new device and item, so one case's recorded actions and failures cannot
    // leak into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDevice device(c.able, c.able, c.able, c.able, c.able);
        const auto tested = item("PCI:1/2", &device);
        // Mode 0 is refused on an unable device with 0x80004001, while an unavailable mode 1 or 2
        // gives 0x80040376, the same code as the out-of-range modes 5, -1 and 3. Self-test mode 0
        // ("unasked") runs even when the device claims no ability.
        EXPECT_EQ(failure([&] { c.call(*tested); }), c.code);
        // Refused and out-of-range calls must not reach the device, so its history stays "".
        EXPECT_EQ(device.ran, c.ran);
    }

    AbleDevice device;
    const auto tested = item("PCI:1/2", &device);
    // Starts true so the test can see that a mode-0 reset writes false through the pointer.
    bool flag = true;
    tested->reset(0, &flag, nullptr);
    EXPECT_FALSE(flag);
}

// Firmware that can be updated to a version, and records updates.
class VersionedFirmware : public NotSupportedFirmwareDevice {
public:
    std::string getVersion() const override { return "2.1"; }
    bool canUpdate() const override { return true; }
    bool canUpdateToVersion() const override { return true; }
    void updateToVersion(const std::string&, bool, const std::string& version) override {
        updates.push_back(version);
    }
    std::vector<std::string> updates;
};

TEST_F(ItemTest, FirmwareOperationsAreRefusedWhenTheDeviceCannotUpdate) {
    AbleDevice device;
    const auto tested = item("PCI:1/2", &device);
    std::string first = "a";
    std::string second = "b";
    bool out = false;
    int32_t state = 0;
    kzcom::ComPtr<IUnknown> image;
    // All five firmware calls on the default notSupported_ firmware must fail with the same code,
    // whatever their arguments.
    const std::function<void()> calls[] = {
        [&] { tested->queryFirmwareText(true, 0); },
        [&] { tested->updateFirmwareFromImage(&first, false, &second, &image, &out); },
        [&] { tested->updateFirmwareToVersion(&first, false, &second, &out); },
        [&] { tested->submitFirmwareText(&first); },
        [&] { tested->queryFirmwareState(&state, &state, &first); },
    };
    for (const auto& call : calls) {
        EXPECT_EQ(failure(call), 0x80004001u);
    }

    VersionedFirmware firmware;
    const auto updatable = item("PCI:1/2", &device, &firmware);
    std::string version = "2.1";
    bool current = false;
    // Asking for "2.1", the version getVersion already reports, sets current to true without
    // calling updateToVersion.
    updatable->updateFirmwareToVersion(&first, false, &version, &current);
    EXPECT_TRUE(current);
    EXPECT_TRUE(firmware.updates.empty());
    version = "2.2";
    // "2.2" differs, so updateToVersion runs once with "2.2" and current becomes false.
    updatable->updateFirmwareToVersion(&first, false, &version, &current);
    EXPECT_FALSE(current);
    EXPECT_EQ(firmware.updates, std::vector<std::string>{"2.2"});
}

TEST_F(ItemTest, PropertiesGoIntoANewBagThatAFailedWriteDoesNotHandOut) {
    AbleDevice device;
    const auto tested = item("PCI:1/2", &device);
    kzcom::ComPtr<IpqSysPropertyBag4> bag;
    // getProperties makes a new bag and fills it through the provider's writeProperties; kValueTag
    // is the one value expected.
    tested->getProperties(bag);
    ASSERT_TRUE(bag);
    EXPECT_EQ(sysapihost::readBag(bag.get()).count(kValueTag), 1u);
    // The item's handlesProperty gives the provider's own answer for the tag.
    EXPECT_EQ(tested->handlesProperty(kValueTag), kHandled);

    provider_->failing = true;
    kzcom::ComPtr<IpqSysPropertyBag4> failed;
    // The FailException from RecordingProvider reaches the caller as the HRESULT 0x80004005.
    EXPECT_EQ(failure([&] { tested->getProperties(failed); }), 0x80004005u);
    // Although kValueTag was already written, the output pointer stays null: the bag from a failed
    // write is dropped.
    EXPECT_FALSE(failed);
}

// Before each rename test, the file holds two entries with the aliases "Left" and "Right".
class RenameTest : public ItemTest {
protected:
    void SetUp() override {
        stored_.add(kLeft, R"({"alias": "Left"})", "{}");
        stored_.add(kRight, R"({"alias": "Right"})", "{}");
    }
    static std::string alias(const kzjsonconfig::ConfigurationData& data, const char* token) {
        // Dereferences the entry without a check, so the token must exist in the data passed in.
        return data.getDeviceEntry(token)->getString(kzjsonconfig::keys::alias,
                                                     kzjsonconfig::kPersistentStorage);
    }
    std::string storedAlias(const char* token) {
        // Opens a new Configuration transaction over the file with an empty device iterator, so
        // the alias is read from what the rename actually wrote.
        kztest::MemoryDeviceIterator none;
        kzjsonconfig::Configuration transaction(&stored_.file, &none, nullptr, nullptr);
        return alias(transaction.data(), token);
    }

    static constexpr char kLeft[] = "PCI:1e4a/3/0";
    // By the naming rule, this entry's item name is "PCI:1e4a-4/0". rename reports that name when
    // it moves the entry's alias.
    static constexpr char kRight[] = "PCI:1e4a/4/0";
    AbleDevice device_;
};

TEST_F(RenameTest, AnotherEntrysAliasIsRefusedUnlessItMayBeMovedAway) {
    const auto left = item(kLeft, &device_);
    const std::string before = stored_.fileText();
    std::string other = "untouched";
    // Mode 0 refuses "right" because it collides with the alias "Right", so the collision check
    // ignores case.
    EXPECT_EQ(status([&] { left->rename("right", 0, &other); }),
              static_cast<uint32_t>(kzpql::kErrorAliasCollision));
    // A refused rename leaves the file text unchanged, publishes no updated data, does not write
    // the out name and invalidates nothing.
    EXPECT_EQ(stored_.fileText(), before);
    EXPECT_EQ(stored_.source.updated(), nullptr);
    EXPECT_EQ(other, "untouched");
    EXPECT_EQ(provider_->invalidations, 0);

    // Mode 1 moves the other entry's alias aside to "Right_1" and writes the moved entry's item
    // name into the out string.
    left->rename("right", 1, &other);
    EXPECT_EQ(other, "PCI:1e4a-4/0");
    EXPECT_EQ(storedAlias(kLeft), "right");
    EXPECT_EQ(storedAlias(kRight), "Right_1");
    // The committed data is also published through the source, with both new aliases.
    ASSERT_NE(stored_.source.updated(), nullptr);
    EXPECT_EQ(alias(*stored_.source.updated(), kLeft), "right");
    EXPECT_EQ(alias(*stored_.source.updated(), kRight), "Right_1");
    // Exactly one invalidation, for the one committed rename.
    EXPECT_EQ(provider_->invalidations, 1);
}

TEST_F(RenameTest, AFreeAliasLeavesTheOtherNameAloneAndAGoneEntryFails) {
    const auto left = item(kLeft, &device_);
    std::string other = "untouched";
    // "Middle" collides with no alias, so no entry moves and the out string keeps its old value
    // even in mode 1.
    left->rename("Middle", 1, &other);
    EXPECT_EQ(other, "untouched");
    EXPECT_EQ(storedAlias(kLeft), "Middle");
    EXPECT_EQ(storedAlias(kRight), "Right");

    // This token is not in the file, so the item has no entry to rename.
    const auto gone = item("PCI:1e4a/9/0", &device_);
    const std::string before = stored_.fileText();
    EXPECT_EQ(status([&] { gone->rename("Other", 0, &other); }),
              static_cast<uint32_t>(kzpql::kErrorDeviceEntryNotFound));
    // The failed rename leaves the file text unchanged.
    EXPECT_EQ(stored_.fileText(), before);
}

}  // namespace
}  // namespace kzjsonconfig_sae
