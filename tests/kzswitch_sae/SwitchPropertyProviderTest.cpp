// The switch expert's fixed properties: the product's own values, the model of the item's module
// and the relay-test kinds of its model, written into the service's own bag.
#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <optional>
#include <string>

#include "capabilities/CapabilityRegistry.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/DeviceEntry.h"
#include "kzjsonconfig_sae/ModelNameAndModelNumberMapper.h"
#include "kzjsonconfig_sae/propertyProvider/HardCodedPropertyProvider.h"
#include "kzjsonconfig_sae/propertyProvider/ModelInfoPropertyProvider.h"
#include "kzjsonlh/cJSONHolder.h"
#include "kzjsonconfig_sae/propertyProvider/HardwarePropertyProvider.h"
#include "kzswitch_sae/DefaultTopology.h"
#include "kzswitch_sae/HardwareDeviceFactory.h"
#include "kzswitch_sae/RelayTestPropertyProvider.h"
#include "kzswitch_sae/SwitchModels.h"
#include "sysapihost/BagReader.h"
#include "sysapihost/HostBag.h"

namespace kzswitch_sae {
namespace {

using kzjsonconfig_sae::kHandled;
using kzjsonconfig_sae::kNotHandled;
using sysapihost::BagValue;
using sysapihost::BagValues;

// Bag strings are read back as optional wide strings, so expected text is wrapped the same way.
BagValue text(const wchar_t* value) {
    return BagValue(std::optional<std::wstring>(value));
}

// refresh comes before writeProperties so the provider writes current values; readBag returns them
// as a tag-to-value map.
sysapihost::BagValues written(kzjsonconfig_sae::PropertyProviderInterface& provider) {
    const auto bag = sysapihost::createHostBag();
    provider.refresh();
    provider.writeProperties(bag.get());
    return sysapihost::readBag(bag.get());
}

TEST(HardCodedPropertyProviderTest, WritesTheProductValuesWithTheGivenOnes) {
    // The four arguments land under 0x102a000, 0x101e000, 0x1054000 and 0x106f000; the other seven
    // tags are fixed. The second provider proves this: -4, "", false and 7 show up under those
    // same four tags.
    kzjsonconfig_sae::HardCodedPropertyProvider provider(110000, "kz-switch", true, 1);
    EXPECT_EQ(written(provider), (BagValues{{0x1023000, BagValue(int32_t{1})},
                                            {0x101c000, BagValue(int32_t{1})},
                                            {0x102a000, BagValue(int32_t{110000})},
                                            {0x101e000, text(L"kz-switch")},
                                            {0x1037000, BagValue(uint32_t{0x170008})},
                                            {0x1054000, BagValue(true)},
                                            {0x106f000, BagValue(int32_t{1})},
                                            {0x1001000, BagValue(true)},
                                            {0x1028000, BagValue(false)},
                                            {0x1008000, BagValue(true)},
                                            {0x1004000, text(L"Korzel")}}));
    kzjsonconfig_sae::HardCodedPropertyProvider other(-4, "", false, 7);
    const BagValues values = written(other);
    EXPECT_EQ(values.at(0x102a000), BagValue(int32_t{-4}));
    EXPECT_EQ(values.at(0x101e000), text(L""));
    EXPECT_EQ(values.at(0x1054000), BagValue(false));
    EXPECT_EQ(values.at(0x106f000), BagValue(int32_t{7}));
    // handles() answers by tag range, not by exact tag: 0x1004fff is never written but is still
    // handled, while 0x1005000 is not.
    EXPECT_EQ(provider.handles(0x1004fff), kHandled);
    EXPECT_EQ(provider.handles(0x1005000), kNotHandled);
}

// An entry of the persisted and volatile sections given as JSON text.
class StoredEntry {
public:
    // Each holder owns the document that cJSON_Parse produced. entry() only borrows the two
    // documents, so an entry is valid only while its StoredEntry lives.
    StoredEntry(const char* persisted, const char* volatileSection)
        : persisted_(cJSON_Parse(persisted)), volatile_(cJSON_Parse(volatileSection)) {}
    kzjsonconfig::DeviceEntry entry() const {
        return {"PCI:1/2", persisted_.get(), volatile_.get()};
    }

private:
    kzjsonlh::cJSONHolder persisted_;
    kzjsonlh::cJSONHolder volatile_;
};

using ModelInfo = kzjsonconfig_sae::ModelInfoPropertyProvider<kzjsonconfig::keys::subsystem_id,
                                                              kzjsonconfig::kPersistentStorage>;

// The number is written under both 0x1005000 and 0x103e000 even for 12345, whose name is
// "Unknown".
TEST(ModelInfoPropertyProviderTest, NamesTheStoredModelAndReportsItsNumber) {
    kzjsonconfig_sae::ModelNameAndModelNumberMapper mapper;
    addSwitchModels(mapper);
    const struct {
        uint32_t number;
        const wchar_t* name;
    } cases[] = {{30447, L"KZ PXIe-6620"}, {30444, L"KZ PXIe-6610"}, {12345, L"Unknown"}};
    for (const auto& c : cases) {
        const std::string persisted = "{\"subsystem_id\": " + std::to_string(c.number) + "}";
        const StoredEntry stored(persisted.c_str(), "{}");
        ModelInfo provider(stored.entry(), mapper);
        EXPECT_EQ(written(provider), (BagValues{{0x1006000, text(c.name)},
                                                {0x1005000, BagValue(c.number)},
                                                {0x103e000, BagValue(c.number)}}))
            << c.number;
    }
}

// The mapper is empty here, so the failure comes from reading subsystem_id in the constructor:
// -52006 when the key is missing, -52004 when it is text.
TEST(ModelInfoPropertyProviderTest, AnEntryWithoutAUsableNumberBuildsNothing) {
    kzjsonconfig_sae::ModelNameAndModelNumberMapper mapper;
    const struct {
        const char* persisted;
        int32_t code;
    } cases[] = {{"{}", -52006}, {R"({"subsystem_id": "30447"})", -52004}};
    for (const auto& c : cases) {
        const StoredEntry stored(c.persisted, "{}");
        try {
            ModelInfo provider(stored.entry(), mapper);
            ADD_FAILURE() << c.persisted;
        } catch (const kzerr::Exception& error) {
            EXPECT_EQ(error.status().code, c.code) << c.persisted;
        }
    }
}

// Only registered product numbers get a topology: 30443, 30567 and 30571 just outside the known
// IDs, and 0, give an empty name.
TEST(DefaultTopologyTest, IsTheModelsFirstTopologyAndEmptyForOtherNumbers) {
    const struct {
        uint32_t number;
        const char* name;
    } cases[] = {{30444, "6610/1-Wire 128x1 Mux"},
                 {30445, "6611/2-Wire 64x1 Mux"},
                 {0, ""},
                 {30443, ""},
                 {30567, ""},
                 {30571, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(defaultTopologyName(c.number), c.name) << c.number;
    }
    // For each registered product ID, the default is the first key of that model's topology
    // capabilities.
    for (const uint32_t number : ascapsu::kModelProductIds) {
        const auto* capabilities =
            ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(), number);
        ASSERT_NE(capabilities, nullptr);
        EXPECT_EQ(defaultTopologyName(number), capabilities->getTopologyCaps().begin()->first);
    }
}

// 30447 and 30448 support both relay-test kinds; 30444 and 30570 support neither, so both tags are
// false.
TEST(RelayTestPropertyProviderTest, PublishesTheKindsOfTheModel) {
    const struct {
        uint32_t number;
        bool matrix;
    } cases[] = {{30447, true}, {30448, true}, {30444, false}, {30570, false}};
    for (const auto& c : cases) {
        const auto* capabilities =
            ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(), c.number);
        ASSERT_NE(capabilities, nullptr);
        RelayTestPropertyProvider provider(capabilities->getDeviceCaps());
        EXPECT_EQ(written(provider),
                  (BagValues{{0x1000b000, BagValue(c.matrix)}, {0x1000c000, BagValue(c.matrix)}}))
            << c.number;
    }
}

// Capabilities of a model that supports only the second kind.
struct SecondKindOnly : ascapsu::DeviceCaps {
    // Kind index 1 maps to 0x1000c000, so only that tag should be true.
    SecondKindOnly() { relayTestKinds = {1}; }
};

TEST(RelayTestPropertyProviderTest, ServesItsTwoTagsExactly) {
    const SecondKindOnly caps;
    RelayTestPropertyProvider provider(caps);
    EXPECT_EQ(written(provider),
              (BagValues{{0x1000b000, BagValue(false)}, {0x1000c000, BagValue(true)}}));
    // Only the two exact tags are claimed; neighbours one step off, or the whole neighbouring
    // block, are not.
    const struct {
        uint32_t tag;
        int32_t answer;
    } cases[] = {{0x1000b000, kHandled},
                 {0x1000c000, kHandled},
                 {0x1000b001, kNotHandled},
                 {0x1000cfff, kNotHandled},
                 {0x1000a000, kNotHandled}};
    for (const auto& c : cases) {
        EXPECT_EQ(provider.handles(c.tag), c.answer) << std::hex << c.tag;
    }
}

TEST(HardwareDeviceFactoryTest, EveryItemReportsAnUnnamedDeviceWithoutReadings) {
    HardwareDeviceFactory factory;
    // The key passed to create does not matter here: the device has an empty name and zero
    // readings.
    kzjsonconfig_sae::HardwarePropertyProvider provider(factory.create("PCI:1/2"));
    EXPECT_EQ(written(provider), (BagValues{{0x1075000, text(L"")},
                                            {0x1064000, BagValue(int32_t{0})},
                                            {0x105b000, BagValue(int32_t{0})}}));
    // updateProperties reports no change for the requested tags, since this device has no readings
    // to update.
    EXPECT_FALSE(provider.updateProperties({0x1064000, 0x1065000}));
}

}  // namespace
}  // namespace kzswitch_sae
