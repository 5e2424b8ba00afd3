// Every value of every model, held as the data table that the modules are documented with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "capabilities/CapabilityRegistry.h"

namespace ascapsu {
namespace {

// The expected name and four counts of one topology, compared field by field with the map entry at
// the same position.
struct TopologyRow {
    const char* name;
    int32_t wires;
    int32_t rows;
    int32_t columns;
    int32_t banks;
};

// One model's expected capabilities, found through productId; the arrays are spread over several
// caps fields by the checks below.
struct ModelRow {
    uint32_t productId;
    const char* modelName;
    int32_t relayCount;
    int32_t driveLimit;
    bool pulsedDrive;
    // Empty for models with no relay test kinds; compared as a whole vector with the device caps.
    std::vector<int32_t> relayTestKinds;
    const char* defaultTopology;
    // auxWord1 and auxWord2, in that order.
    int32_t auxWords12[2];
    uint8_t bytes[7];  // the third is pulsedDrive
    // auxWord3 to auxWord6, in that order.
    int32_t auxWords3456[4];
    int32_t timing[4];                    // settling time, second timing, two further values
    double signal[5];                     // bandwidth, impedance, power, current, voltage limits
    std::vector<TopologyRow> topologies;  // in ascending byte-wise name order
};

// clang-format off
const std::vector<ModelRow> kModels{
    {0x76EC, "KZ PXIe-6610", 111, 90, false, {}, "6610/1-Wire 128x1 Mux",
     {1, 1}, {1, 0, 0, 1, 0, 27, 1}, {0, 3071, 919, 30}, {3000, 5000, 114, 362},
     {10e6, 50, 60, 2, 150},
     {{"6610/1-Wire 128x1 Mux", 1, 1, 128, 1},
      {"6610/1-Wire Dual 64x1 Mux", 1, 1, 64, 2},
      {"6610/1-Wire Octal 16x1 Mux", 1, 1, 16, 8},
      {"6610/1-Wire Quad 32x1 Mux", 1, 1, 32, 4},
      {"6610/1-Wire Sixteen 8x1 Mux", 1, 1, 8, 16}}},
    {0x76ED, "KZ PXIe-6611", 79, 79, false, {}, "6611/2-Wire 64x1 Mux",
     {1, 1}, {1, 0, 0, 1, 0, 19, 1}, {0, 3071, 919, 30}, {3000, 5000, 82, 362},
     {10e6, 50, 60, 2, 150},
     {{"6611/2-Wire 64x1 Mux", 2, 1, 64, 1},
      {"6611/2-Wire Dual 32x1 Mux", 2, 1, 32, 2},
      {"6611/2-Wire Octal 8x1 Mux", 2, 1, 8, 8},
      {"6611/2-Wire Quad 16x1 Mux", 2, 1, 16, 4},
      {"6611/2-Wire Sixteen 4x1 Mux", 2, 1, 4, 16}}},
    {0x76EE, "KZ PXIe-6612", 82, 82, false, {}, "6612/1-Wire 158x1 Mux",
     {1, 1}, {1, 0, 0, 1, 0, 20, 1}, {0, 3071, 919, 30}, {3000, 5000, 84, 362},
     {10e6, 50, 60, 2, 150},
     {{"6612/1-Wire 158x1 Mux", 1, 1, 158, 1},
      {"6612/2-Wire 79x1 Mux", 2, 1, 79, 1}}},
    {0x76EF, "KZ PXIe-6620", 256, 90, false, {0, 1}, "6620/2-Wire 4x64 Matrix",
     {1, 2}, {1, 0, 0, 1, 0, 63, 1}, {0, 3071, 919, 30}, {3000, 5000, 262, 362},
     {10e6, 50, 60, 2, 100},
     {{"6620/2-Wire 4x64 Matrix", 2, 4, 64, 1}}},
    {0x76F0, "KZ PXIe-6621", 256, 90, false, {0, 1}, "6621/2-Wire 8x32 Matrix",
     {1, 2}, {1, 0, 0, 1, 0, 63, 1}, {0, 3071, 919, 30}, {3000, 5000, 262, 362},
     {10e6, 50, 60, 2, 100},
     {{"6621/2-Wire 8x32 Matrix", 2, 8, 32, 1}}},
    {0x76F1, "KZ PXIe-6622", 256, 90, false, {0, 1}, "6622/2-Wire 16x16 Matrix",
     {1, 2}, {1, 0, 0, 1, 0, 63, 1}, {0, 3071, 919, 30}, {3000, 5000, 262, 362},
     {10e6, 50, 60, 2, 100},
     {{"6622/2-Wire 16x16 Matrix", 2, 16, 16, 1}}},
    {0x776A, "KZ PXIe-6630", 12, 12, true, {}, "6630/Quad 4x1 Mux",
     {1, 2}, {1, 0, 1, 1, 0, 53, 1}, {1, 3071, 919, 30}, {5000, 6000, 16, 362},
     {3e9, 50, 60, 2, 60},
     {{"6630/Quad 4x1 Mux", 1, 1, 4, 4}}},
    {0x7768, "KZ PXIe-6631", 14, 14, true, {}, "6631/Dual 8x1 Mux",
     {1, 2}, {1, 0, 1, 1, 0, 57, 1}, {1, 3071, 919, 30}, {5000, 6000, 16, 362},
     {3e9, 50, 60, 2, 60},
     {{"6631/Dual 8x1 Mux", 1, 1, 8, 2}}},
    {0x7769, "KZ PXIe-6632", 15, 15, true, {}, "6632/16x1 Mux",
     {1, 2}, {1, 0, 1, 1, 0, 57, 1}, {1, 3071, 919, 30}, {5000, 6000, 16, 362},
     {3e9, 50, 60, 2, 60},
     {{"6632/16x1 Mux", 1, 1, 16, 1}}},
};
// clang-format on

class ModelTableTest : public testing::TestWithParam<ModelRow> {
protected:
    // A fatal assertion in SetUp stops the test before its body runs, so model() is never reached
    // with a null pointer.
    void SetUp() override {
        capabilities_ = capabilitiesForProductId(capabilityRegistry(), GetParam().productId);
        ASSERT_NE(capabilities_, nullptr);
    }
    const CapabilitiesInterface& model() const { return *capabilities_; }

private:
    const CapabilitiesInterface* capabilities_ = nullptr;
};

TEST_P(ModelTableTest, DeviceCapsMatchTable) {
    const ModelRow& row = GetParam();
    const DeviceCaps& caps = model().getDeviceCaps();
    EXPECT_EQ(caps.productId, row.productId);
    EXPECT_EQ(caps.vendorId, kMakerPciVendorId);
    EXPECT_STREQ(caps.modelName, row.modelName);
    EXPECT_EQ(caps.relayCount, row.relayCount);
    EXPECT_EQ(caps.auxWord1, row.auxWords12[0]);
    EXPECT_EQ(caps.auxWord2, row.auxWords12[1]);
    EXPECT_EQ(caps.relayTestKinds, row.relayTestKinds);
    // The seven bytes are gathered in table order, with pulsedDrive cast to uint8_t as the third,
    // so one loop compares them and reports a 1-based byte number.
    const uint8_t bytes[7] = {caps.auxByte1, caps.auxByte2, static_cast<uint8_t>(caps.pulsedDrive),
                              caps.auxByte4, caps.auxByte5, caps.auxByte6,
                              caps.auxByte7};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(bytes[i], row.bytes[i]) << "byte " << i + 1;
    }
    EXPECT_EQ(caps.pulsedDrive, row.pulsedDrive);
    EXPECT_EQ(caps.auxWord3, row.auxWords3456[0]);
    EXPECT_EQ(caps.auxWord4, row.auxWords3456[1]);
    EXPECT_EQ(caps.auxWord5, row.auxWords3456[2]);
    EXPECT_EQ(caps.auxWord6, row.auxWords3456[3]);
    EXPECT_EQ(caps.driveLimit, row.driveLimit);
    // Every model reports index 0 as its default, matching the rule in the topology check that the
    // default name is the first map entry.
    EXPECT_EQ(caps.defaultTopologyIndex, 0);
}

TEST_P(ModelTableTest, TimingCapsMatchTable) {
    const ModelRow& row = GetParam();
    const TimingCaps& caps = model().getTimingCaps();
    EXPECT_EQ(caps.defaultSettlingTime, row.timing[0]);
    EXPECT_EQ(caps.secondTiming, row.timing[1]);
    EXPECT_EQ(caps.auxTiming1, row.timing[2]);
    EXPECT_EQ(caps.auxTiming2, row.timing[3]);
}

TEST_P(ModelTableTest, SignalCapsMatchTable) {
    const ModelRow& row = GetParam();
    const SignalCaps& caps = model().getSignalCaps();
    // The five table values fan out to twelve ratings. The power limit fills the four carry and
    // switching power fields, the current limit fills the four current fields, and the voltage
    // limit fills the DC and AC voltage fields.
    const double bandwidth = row.signal[0], impedance = row.signal[1], power = row.signal[2],
                 current = row.signal[3], voltage = row.signal[4];
    const std::vector<std::pair<double, double>> fields{
        {caps.bandwidth, bandwidth},           {caps.characteristicImpedance, impedance},
        {caps.maxCarryDcPower, power},         {caps.maxCarryAcPower, power},
        {caps.maxSwitchingDcPower, power},     {caps.maxSwitchingAcPower, power},
        {caps.maxSwitchingDcCurrent, current}, {caps.maxSwitchingAcCurrent, current},
        {caps.maxCarryDcCurrent, current},     {caps.maxCarryAcCurrent, current},
        {caps.maxDcVoltage, voltage},          {caps.maxAcVoltage, voltage}};
    for (size_t i = 0; i < fields.size(); ++i) {
        // Doubles are compared exactly; the 1-based rating number points back into the list above.
        EXPECT_EQ(fields[i].first, fields[i].second) << "rating " << i + 1;
    }
}

TEST_P(ModelTableTest, TopologyMapInNameOrderWithDefaultFirst) {
    const ModelRow& row = GetParam();
    const TopologyCapsMap& map = model().getTopologyCaps();
    // Fatal here because the loop below steps the map iterator once per expected row and must not
    // run past end().
    ASSERT_EQ(map.size(), row.topologies.size());
    auto entry = map.begin();
    // Rows are listed in byte-wise name order, which is also the map's order. For the first model,
    // "6610/1-Wire 128x1 Mux" comes before "6610/1-Wire Dual 64x1 Mux" because '1' sorts before
    // 'D'.
    for (const TopologyRow& expected : row.topologies) {
        EXPECT_EQ(entry->first, expected.name);
        // No topology of these models carries aux names.
        EXPECT_TRUE(entry->second.auxNames.empty()) << expected.name;
        EXPECT_EQ(entry->second.wires, expected.wires) << expected.name;
        EXPECT_EQ(entry->second.rows, expected.rows) << expected.name;
        EXPECT_EQ(entry->second.columns, expected.columns) << expected.name;
        EXPECT_EQ(entry->second.banks, expected.banks) << expected.name;
        ++entry;
    }
    // The default name must both sort first in the map and be what defaultTopologyName reports.
    EXPECT_EQ(map.begin()->first, row.defaultTopology);
    EXPECT_EQ(defaultTopologyName(model()), row.defaultTopology);
}

TEST_P(ModelTableTest, GettersReturnTheSameObjectsEveryTime) {
    const CapabilitiesInterface& capabilities = model();
    // Equal addresses show each getter returns the same object on every call, and the last check
    // shows the registry returns the same instance for a product ID.
    EXPECT_EQ(&capabilities.getDeviceCaps(), &capabilities.getDeviceCaps());
    EXPECT_EQ(&capabilities.getTimingCaps(), &capabilities.getTimingCaps());
    EXPECT_EQ(&capabilities.getSignalCaps(), &capabilities.getSignalCaps());
    EXPECT_EQ(&capabilities.getTopologyCaps(), &capabilities.getTopologyCaps());
    EXPECT_EQ(&capabilities, capabilitiesForProductId(capabilityRegistry(), GetParam().productId));
}

INSTANTIATE_TEST_SUITE_P(AllModels, ModelTableTest, testing::ValuesIn(kModels),
                         [](const testing::TestParamInfo<ModelRow>& info) {
                             // substr(8) drops the eight-character prefix shared by every model
                             // name, leaving the model number, e.g. 6610, as the test name.
                             return std::string(info.param.modelName).substr(8);
                         });

TEST(ModelTableTest, EighteenTopologiesWithDistinctNames) {
    std::vector<std::string> names;
    for (const ModelRow& row : kModels) {
        for (const auto& entry :
             capabilitiesForProductId(capabilityRegistry(), row.productId)->getTopologyCaps()) {
            names.push_back(entry.first);
        }
    }
    // Five topologies each for the first two models, two for the third and one for each of the
    // other six give 5 + 5 + 2 + 6 = 18.
    EXPECT_EQ(names.size(), 18u);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, std::unique returns end() only when no two neighbours are equal, so no name
    // is shared within or between models.
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
}

}  // namespace
}  // namespace ascapsu
