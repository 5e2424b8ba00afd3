// The debug-session settings: validated and written into the configuration file by set
// requests, read from the shared configuration otherwise.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "kzjsonconfig/Configuration.h"
#include "kzjsonconfig/ConfigurationFixture.h"
#include "kzjsonconfig/LockableFile.h"
#include "kzjsonconfig/MemoryDeviceIterator.h"
#include "kzjsonconfig_sae/propertyProvider/DebugSessionPropertyProvider.h"
#include "kzjsonlh/JsonAccess.h"
#include "SnapshotSource.h"
#include "sysapihost/BagReader.h"
#include "sysapihost/HostBag.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzjsonconfig_sae {
namespace {

using sysapihost::BagValue;
using sysapihost::BagValues;

// One token shared by the file entry, the snapshot source and the provider, so all three refer to
// the same device.
constexpr char kToken[] = "3f1c2a9e-0b7d-4e55-9a61-2d8c4f0e7b13";
// pxi_slot_number comes after the two debug settings, so a test can see that a set rewrites them
// where they stand.
constexpr char kPersisted[] = R"({"alias": "Sim1", "simulated": true,
    "debug_session_configuration": 1, "debug_session_server_is_out_of_process": false,
    "pxi_slot_number": 2})";
// kSupported is reported before any read; the other two tags are reported only once the settings
// are read.
constexpr uint32_t kSupported = 0x10001000;
constexpr uint32_t kConfiguration = 0x10002000;
constexpr uint32_t kOutOfProcess = 0x10003000;

// Walks no device, and counts the walks.
class CountingIterators : public kzjsonconfig::DeviceIteratorFactoryInterface {
public:
    // created counts the device walks, which the tests read as the number of transactions the
    // provider opened.
    std::unique_ptr<kzjsonconfig::DeviceIteratorInterface> createIterator() const override {
        ++created;
        return std::make_unique<kztest::MemoryDeviceIterator>();
    }
    mutable std::atomic<int> created{0};
};

class DebugSessionPropertyProviderTest : public testing::Test {
protected:
    // The entry is committed to the file and also added to the snapshot source, so the set path
    // and the read path start from the same document.
    void SetUp() override {
        kztest::MemoryDeviceIterator none;
        kzjsonconfig::Configuration transaction(&file_, &none, nullptr, nullptr);
        kztest::addEntry(transaction.data(), kToken, kPersisted, "{}");
        transaction.commit();
        source_.add(kToken, kPersisted, "{}");
    }

    // The stored entry's persisted section, read from the file by a new transaction.
    std::string storedSection() {
        // Reads through a new transaction, so the result is what was committed to the file rather
        // than any in-memory copy.
        kztest::MemoryDeviceIterator none;
        kzjsonconfig::Configuration transaction(&file_, &none, nullptr, nullptr);
        return kztest::compact(
            transaction.data().getDeviceEntry(kToken)->get(kzjsonconfig::kPersistentStorage));
    }

    // A request bag holding the given values.
    template <class... Values>
    static sysapihost::ComRef<IpqSysPropertyBag4> request(const Values&... values) {
        // Each value is a tag/value pair; the fold expression below sets them on the new bag in
        // argument order.
        auto bag = sysapihost::createHostBag();
        const sysapix::PropertyBagHandle handle(bag.get());
        (handle.set(values.first, values.second), ...);
        return bag;
    }

    // Everything the provider writes into an empty bag, read back as a map from tag to value.
    static BagValues written(PropertyProviderInterface& provider) {
        const auto bag = sysapihost::createHostBag();
        provider.writeProperties(bag.get());
        return sysapihost::readBag(bag.get());
    }

    kztest::TemporaryFolder folder_;
    kzjsonconfig::LockableFile file_{folder_.file("kzswitch.config").c_str(), true};
    CountingIterators iterators_;
    SnapshotSource source_;
    DebugSessionPropertyProvider provider_{kToken, &source_, &file_, &iterators_, nullptr};
};

TEST_F(DebugSessionPropertyProviderTest, ReportsTheSettingsOnlyOnceRead) {
    EXPECT_EQ(written(provider_), (BagValues{{kSupported, BagValue(true)}}));
    // refresh reads the snapshot, giving configuration 1 and out-of-process false from kPersisted.
    provider_.refresh();
    EXPECT_EQ(written(provider_), (BagValues{{kSupported, BagValue(true)},
                                             {kConfiguration, BagValue(uint32_t{1})},
                                             {kOutOfProcess, BagValue(false)}}));
    // A stored value is not range-checked.
    source_.add(kToken, R"({"debug_session_configuration": 7,
        "debug_session_server_is_out_of_process": true})", "{}");
    // While the provider's read is still fresh, refresh takes no new snapshot, so the stored 7 is
    // not seen. After invalidate it is, which makes two snapshots in all.
    provider_.refresh();
    EXPECT_EQ(written(provider_).at(kConfiguration), BagValue(uint32_t{1})) << "still fresh";
    provider_.invalidate();
    provider_.refresh();
    EXPECT_EQ(written(provider_), (BagValues{{kSupported, BagValue(true)},
                                             {kConfiguration, BagValue(uint32_t{7})},
                                             {kOutOfProcess, BagValue(true)}}));
    EXPECT_EQ(source_.snapshots(), 2);
}

TEST_F(DebugSessionPropertyProviderTest, ValidationTakesTheSettingsTagsAndRefusesALargeValue) {
    const struct {
        uint32_t tag;
        uint32_t value;
        bool accepted;
    } cases[] = {{kConfiguration, 0, true},        {kConfiguration, 1, true},
                 {kConfiguration, 2, false},       {kConfiguration, 3, false},
                 {kConfiguration + 5, 3, false},   {kConfiguration + 5, 1, true},
                 {kSupported, 3, false},           {kOutOfProcess + 0x1000, 0, false}};
    for (const auto& c : cases) {
        // The bag always holds the value under kConfiguration; the case's tag only decides what
        // the provider is asked to take. kConfiguration + 5 is accepted with 1 and refused with 3,
        // while kSupported and kOutOfProcess + 0x1000 are not consumed.
        const auto bag = request(std::make_pair(kConfiguration, c.value));
        std::set<uint32_t> consumed;
        bool changed = true;
        try {
            provider_.setProperties(bag.get(), {c.tag}, true, consumed, &changed, nullptr);
            EXPECT_EQ(consumed.count(c.tag), c.accepted ? 1u : 0u) << std::hex << c.tag << c.value;
        } catch (const sysapix::HResultException& error) {
            // A refusal throws; only a tag in the configuration's range with a value above 1 gets
            // here, and nothing has been consumed.
            EXPECT_EQ(static_cast<uint32_t>(error.hresult()), 0x8004037Fu);
            EXPECT_TRUE(inTagRange(c.tag, kConfiguration) && c.value > 1) << std::hex << c.tag;
            EXPECT_TRUE(consumed.empty());
        }
        // Validating calls leave changed as it was.
        EXPECT_TRUE(changed);
    }
    // Validation alone opens no transaction on the file.
    EXPECT_EQ(iterators_.created, 0);
}

TEST_F(DebugSessionPropertyProviderTest, ValidationTakesTheServerTagWithoutReadingIt) {
    const auto empty = sysapihost::createHostBag();
    std::set<uint32_t> consumed;
    bool changed = true;
    // The out-of-process tag and one inside its range are taken although the bag is empty, since
    // validation does not read that value.
    provider_.setProperties(empty.get(), {kOutOfProcess, kOutOfProcess + 0x10}, true, consumed,
                            &changed, nullptr);
    EXPECT_EQ(consumed, (std::set<uint32_t>{kOutOfProcess, kOutOfProcess + 0x10}));
    // The configuration's value must be there to be checked.
    try {
        // The configuration value has to be read to be checked, so the empty bag throws
        // kTagAbsent.
        provider_.setProperties(empty.get(), {kConfiguration}, true, consumed, &changed, nullptr);
        ADD_FAILURE() << "an absent value was accepted";
    } catch (const sysapix::HResultException& error) {
        EXPECT_EQ(error.hresult(), sysapihost::kTagAbsent);
    }
}

TEST_F(DebugSessionPropertyProviderTest, ASetWritesTheFileAndIsReportedWithoutARefresh) {
    const std::string before = storedSection();
    const auto bag =
        request(std::make_pair(kConfiguration, uint32_t{0}), std::make_pair(kOutOfProcess, true));
    std::set<uint32_t> scratch;
    bool changed = true;
    // 0x1001000 belongs to another provider and is ignored. Both settings are written in one
    // transaction, counted as one created iterator, and changed is set to false.
    provider_.setProperties(bag.get(), {kConfiguration, kOutOfProcess, 0x1001000}, false, scratch,
                            &changed, nullptr);
    EXPECT_FALSE(changed);
    EXPECT_EQ(iterators_.created, 1);
    EXPECT_EQ(written(provider_), (BagValues{{kSupported, BagValue(true)},
                                             {kConfiguration, BagValue(uint32_t{0})},
                                             {kOutOfProcess, BagValue(true)}}));
    // The reported values come from the set itself; no snapshot is taken.
    EXPECT_EQ(source_.snapshots(), 0);
    // The members keep their places.
    EXPECT_EQ(storedSection(), R"({"alias":"Sim1","simulated":true,"debug_session_configuration":0,)"
                               R"("debug_session_server_is_out_of_process":true,"pxi_slot_number":2})");
    EXPECT_NE(storedSection(), before);
    // The committed data is also passed to the source, where the new 0 can be read back.
    ASSERT_NE(source_.updated(), nullptr) << "the shared configuration learns the change";
    EXPECT_EQ(kzjsonlh::getUInt32Member(source_.updated()->getDeviceEntry(kToken)->get(
                                            kzjsonconfig::kPersistentStorage),
                                        "debug_session_configuration"),
              0u);
}

TEST_F(DebugSessionPropertyProviderTest, ARequestForOtherProvidersOpensNoTransaction) {
    const auto bag = request(std::make_pair(uint32_t{0x101f000}, std::string("x")));
    for (const bool before : {false, true}) {
        std::set<uint32_t> scratch;
        bool changed = before;
        // Only tags the provider does not write are requested, so changed keeps what it held and
        // no transaction is opened.
        provider_.setProperties(bag.get(), {0x101f000, kSupported}, false, scratch, &changed,
                                nullptr);
        EXPECT_EQ(changed, before);
    }
    EXPECT_EQ(iterators_.created, 0);
    EXPECT_EQ(source_.updated(), nullptr);
}

TEST_F(DebugSessionPropertyProviderTest, AnEntryGoneFromTheFileLeavesItUnchanged) {
    {
        kztest::MemoryDeviceIterator none;
        kzjsonconfig::Configuration transaction(&file_, &none, nullptr, nullptr);
        kztest::addEntry(transaction.data(), "other", R"({"simulated": true})", "{}");
        transaction.data().removeDeviceEntry(kToken);
        transaction.commit();
    }
    const auto bag = request(std::make_pair(kConfiguration, uint32_t{0}));
    std::set<uint32_t> scratch;
    bool changed = true;
    // With the entry gone from the file the set throws. changed stays true, nothing reaches the
    // source, and the provider still reports the source's 1.
    EXPECT_THROW(provider_.setProperties(bag.get(), {kConfiguration}, false, scratch, &changed,
                                         nullptr),
                 kzerr::Exception);
    EXPECT_TRUE(changed);
    EXPECT_EQ(source_.updated(), nullptr);
    provider_.refresh();
    EXPECT_EQ(written(provider_).at(kConfiguration), BagValue(uint32_t{1})) << "not stored";
}

}  // namespace
}  // namespace kzjsonconfig_sae
