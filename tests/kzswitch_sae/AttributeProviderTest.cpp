// What every load fills in a switch module's entry, the configured topology last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kzjsonconfig/Configuration.h"
#include "kzjsonconfig/ConfigurationFixture.h"
#include "kzjsonconfig/LockableFile.h"
#include "kzjsonconfig/MemoryDeviceIterator.h"
#include "kzjsonconfig/SimpleAliasFactory.h"
#include "kzjsonlh/JsonAccess.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/cJSONHolder.h"
#include "kzswitch_sae/AttributeProvider.h"
#include "kzswitch_sae/DefaultTopology.h"

namespace kzswitch_sae {
namespace {

using kztest::MemoryDevice;
using kztest::MemoryDeviceIterator;

// Every entry is stored and looked up under this token, and module() reports its device under it.
constexpr char kToken[] = "PCI:1e4a/3/0";

// productId becomes pciSubsystemID, the only property that varies. In the tests below, 30445 and
// 30444 have default topologies and 12345 has none.
MemoryDevice module(uint32_t productId) {
    return {kToken,
            "/dev/kz/hx6_3",
            {{"pciDeviceID", 0xC4C4},
             {"pciSubsystemID", productId},
             {"pciBusNumber", 3},
             {"pcieLinkWidth", 1},
             {"pcieMaxLinkWidth", 4}},
            {{"serialNumber", "01ABCDEF"}}};
}

// The stored entry's topology after a load with the given devices reported; "-" when absent.
class TopologyLoads : public testing::Test {
protected:
    // Each call commits a full transaction over file_ and then reads configured_topology from the
    // persisted section of the kToken entry. The file keeps entries between calls, so loads within
    // one test build on each other. The entry is dereferenced without a check, so it must already
    // exist, from this load or an earlier one.
    std::string load(std::vector<MemoryDevice> devices) {
        MemoryDeviceIterator iterator(std::move(devices));
        kzjsonconfig::Configuration transaction(&file_, &iterator, &provider_, nullptr);
        transaction.commit();
        const cJSON* topology = cJSON_GetObjectItem(
            transaction.data().getDeviceEntry(kToken)->get(kzjsonconfig::kPersistentStorage),
            "configured_topology");
        // "-" tells an absent member apart from a stored empty string.
        return topology == nullptr ? "-" : kzjsonlh::getCString(topology);
    }
    // Replaces the stored entry's member.
    void store(const char* topology) {
        MemoryDeviceIterator none;
        // With no devices and no provider, the commit writes only the member changed below.
        kzjsonconfig::Configuration transaction(&file_, &none, nullptr, nullptr);
        cJSON* persisted =
            transaction.data().getDeviceEntry(kToken)->get(kzjsonconfig::kPersistentStorage);
        // cJSON_AddStringToObject adds a member without replacing one of the same name, so the old
        // member is deleted first.
        cJSON_DeleteItemFromObject(persisted, "configured_topology");
        cJSON_AddStringToObject(persisted, "configured_topology", topology);
        transaction.commit();
    }

    kztest::TemporaryFolder folder_;
    kzjsonconfig::LockableFile file_{folder_.file("kzswitch.config").c_str(), true};
    kzjsonconfig::SimpleAliasFactory aliases_{"Switch"};
    AttributeProvider provider_{&aliases_, nullptr};
};

TEST(AttributeProviderTest, FillsANewModuleInTheChildrensOrder) {
    kzjsonconfig::SimpleAliasFactory aliases("Switch");
    // provide writes straight into fresh objects without a Configuration, so the order checked
    // below is the order provide uses.
    AttributeProvider provider(&aliases, nullptr);
    kzjsonconfig::ConfigurationData data;
    MemoryDeviceIterator device({module(30445)});
    kzjsonlh::cJSONHolder persisted(kzjsonlh::createObject());
    kzjsonlh::cJSONHolder volatileSection(kzjsonlh::createObject());
    provider.provide(&device, data, persisted.get(), volatileSection.get());
    std::vector<std::string> members;
    for (const cJSON* member = persisted.get()->child; member != nullptr; member = member->next) {
        members.emplace_back(member->string);
    }
    EXPECT_EQ(members, (std::vector<std::string>{
                           "alias", "simulated", "serial_number", "uuid", "device_id",
                           "subsystem_id", "pxi_chassis_number", "pxi_slot_number",
                           "debug_session_configuration",
                           "debug_session_server_is_out_of_process", "configured_topology"}));
    // 30445 gives this default.
    EXPECT_STREQ(kzjsonlh::getCString(cJSON_GetObjectItem(persisted.get(), "configured_topology")),
                 "6611/2-Wire 64x1 Mux");
    // interface_path goes into the volatile section, not the persisted one.
    EXPECT_NE(cJSON_GetObjectItem(volatileSection.get(), "interface_path"), nullptr);
}

TEST_F(TopologyLoads, ANewModuleGetsItsModelsDefaultAndKeepsAStoredValue) {
    EXPECT_EQ(load({module(30445)}), "6611/2-Wire 64x1 Mux");
    store("6620/2-Wire 4x64 Matrix");
    // A stored value is kept even when it belongs to another model than the device reported.
    EXPECT_EQ(load({module(30445)}), "6620/2-Wire 4x64 Matrix") << "another model's is kept";
    // A load with no device reported leaves the stored entry unchanged.
    EXPECT_EQ(load({}), "6620/2-Wire 4x64 Matrix");
    store("");
    EXPECT_EQ(load({module(30445)}), "") << "an empty stored value is a value";
}

TEST_F(TopologyLoads, AModuleOfNoKnownModelWaitsForOne) {
    // An unknown model gets no member on the first load or on later ones. The member appears once
    // a known id, 30444, is reported.
    EXPECT_EQ(load({module(12345)}), "-");
    EXPECT_EQ(load({module(12345)}), "-");
    EXPECT_EQ(load({module(30444)}), "6610/1-Wire 128x1 Mux");
}

TEST_F(TopologyLoads, AnEntryWithoutTheMemberOrADeviceTakesItsStoredModelsDefault) {
    const std::string default6630 = defaultTopologyName(30570);
    // Without a default for 30570, the first case would compare against an empty string.
    ASSERT_FALSE(default6630.empty());
    const struct {
        const char* persisted;
        std::string topology;
    } cases[] = {{R"({"simulated": true, "subsystem_id": 30570})", default6630},
                 {R"({"simulated": true, "subsystem_id": 12345})", "-"},
                 {R"({"simulated": true, "subsystem_id": "30570"})", "-"},
                 {R"({"simulated": true, "subsystem_id": -30570})", "-"},
                 {R"({"simulated": true})", "-"},
                 {R"({"simulated": true, "Configured_Topology": "x"})", "x"}};
    for (const auto& c : cases) {
        {
            MemoryDeviceIterator none;
            kzjsonconfig::Configuration transaction(&file_, &none, nullptr, nullptr);
            // Any entry left by the previous case is removed, so each case starts from its own
            // persisted JSON only.
            if (transaction.data().findDeviceEntry(kToken) != nullptr) {
                transaction.data().removeDeviceEntry(kToken);
            }
            kztest::addEntry(transaction.data(), kToken, c.persisted, "{}");
            transaction.commit();
        }
        EXPECT_EQ(load({}), c.topology) << c.persisted;
    }
}

}  // namespace
}  // namespace kzswitch_sae
