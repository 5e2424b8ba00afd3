// A module's hardware name and readings, the readings written as arrays by position.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kzjsonconfig_sae/propertyProvider/HardwarePropertyProvider.h"
#include "sysapihost/BagReader.h"
#include "sysapihost/HostBag.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzjsonconfig_sae {
namespace {

using sysapihost::BagValue;
using sysapihost::BagValues;

// Wraps a wide string as the optional text value that readBag reports.
BagValue text(const wchar_t* value) {
    return BagValue(std::optional<std::wstring>(value));
}

// A device whose answers the test sets; it counts its readings.
class ScriptedHardware : public HardwareDeviceInterface {
public:
    // When the name throws, the provider writes an empty name, as AFailingNameIsEmpty checks.
    std::string name() const override {
        if (failing) {
            throw std::runtime_error("no name");
        }
        return "Relay board";
    }
    bool hasReadings() const override { return withReadings; }
    bool readingsAreFixed() const override { return fixed; }
    std::vector<HardwareReading> readings() const override {
        // The count is raised before the failure check, so failed reads count too.
        ++reads;
        if (failing) {
            throw std::runtime_error("no readings");
        }
        return values;
    }

    bool withReadings = true;
    bool fixed = true;
    bool failing = false;
    // Each element appears by position k: its name at 0x1065000+k, its three numbers at
    // 0x102e000+k, 0x1066000+k and 0x1067000+k, and its last integer at 0x1089000+k. For example,
    // "V2" puts 4, 5 and 6 at offset 1.
    std::vector<HardwareReading> values = {
        {"V1", 1.5, 2, 3, 0}, {"V2", 4, 5, 6, 1}, {"T", 45, 0, -1, 0}};
    mutable int reads = 0;
};

// Refreshes, then writes into `bag` if one is given, else into a fresh bag. Passing the same bag
// twice shows which entries a later write removes.
BagValues written(PropertyProviderInterface& provider, IpqSysPropertyBag4* bag = nullptr) {
    const auto own = sysapihost::createHostBag();
    provider.refresh();
    provider.writeProperties(bag != nullptr ? bag : own.get());
    return sysapihost::readBag(bag != nullptr ? bag : own.get());
}

TEST(HardwarePropertyProviderTest, ADeviceWithoutReadingsWritesItsNameAndZeros) {
    // The test keeps the raw pointer it handed to the provider, so it can change the device's
    // answers and check its read count.
    auto* device = new ScriptedHardware;
    device->withReadings = false;
    HardwarePropertyProvider provider(device);
    // Without readings, the tags 0x1064000 and 0x105b000 are written as 0, and no array entries
    // appear.
    EXPECT_EQ(written(provider), (BagValues{{0x1075000, text(L"Relay board")},
                                            {0x1064000, BagValue(int32_t{0})},
                                            {0x105b000, BagValue(int32_t{0})}}));
    // Without readings, updateProperties reports no change, and the device is never read.
    EXPECT_FALSE(provider.updateProperties({0x1064000, 0x102e000}));
    EXPECT_EQ(device->reads, 0);
    const struct {
        uint32_t tag;
        int32_t answer;
    } cases[] = {{0x1075000, kHandled},    {0x1064000, kHandled},    {0x105b000, kHandled},
                 {0x1065000, kNotHandled}, {0x1075001, kNotHandled}, {0x102e000, kNotHandled}};
    for (const auto& c : cases) {
        EXPECT_EQ(provider.handles(c.tag), c.answer) << std::hex << c.tag;
    }
}

TEST(HardwarePropertyProviderTest, AFailingNameIsEmpty) {
    auto* device = new ScriptedHardware;
    device->failing = true;
    HardwarePropertyProvider provider(device);
    EXPECT_EQ(written(provider).at(0x1075000), text(L""));
}

TEST(HardwarePropertyProviderTest, FixedReadingsAreWrittenAsArraysOncePerInvalidation) {
    auto* device = new ScriptedHardware;
    HardwarePropertyProvider provider(device);
    // The count at 0x1064000 is 3, one for each reading, and each array runs from offset 0 to 2.
    EXPECT_EQ(written(provider), (BagValues{{0x1075000, text(L"Relay board")},
                                            {0x105b000, BagValue(int32_t{0})},
                                            {0x1064000, BagValue(int32_t{3})},
                                            {0x1065000, text(L"V1")},
                                            {0x1065001, text(L"V2")},
                                            {0x1065002, text(L"T")},
                                            {0x102e000, BagValue(1.5)},
                                            {0x102e001, BagValue(4.0)},
                                            {0x102e002, BagValue(45.0)},
                                            {0x1066000, BagValue(2.0)},
                                            {0x1066001, BagValue(5.0)},
                                            {0x1066002, BagValue(0.0)},
                                            {0x1067000, BagValue(3.0)},
                                            {0x1067001, BagValue(6.0)},
                                            {0x1067002, BagValue(-1.0)},
                                            {0x1089000, BagValue(int32_t{0})},
                                            {0x1089001, BagValue(int32_t{1})},
                                            {0x1089002, BagValue(int32_t{0})}}));
    // Writing again without an invalidation reuses the cached readings, so the device is still
    // read only once.
    written(provider);
    EXPECT_EQ(device->reads, 1);
    provider.invalidate();
    written(provider);
    EXPECT_EQ(device->reads, 2);
    // For fixed readings, only an array's first tag is answered as handled. The count tag is
    // written but not answered.
    EXPECT_EQ(provider.handles(0x1065000), kHandled);
    EXPECT_EQ(provider.handles(0x1065001), kNotHandled);
    EXPECT_EQ(provider.handles(0x1064000), kNotHandled) << "written, but not answered";
    // Fixed readings are not re-read on request, so updateProperties reports no change.
    EXPECT_FALSE(provider.updateProperties({0x102e001}));
}

TEST(HardwarePropertyProviderTest, AShorterListRemovesTheEntriesOfAnEarlierLongerOne) {
    auto* device = new ScriptedHardware;
    HardwarePropertyProvider provider(device);
    const auto bag = sysapihost::createHostBag();
    // Five readings are written first, then three after an invalidation, into the same bag. The
    // entries at offsets 3 and 4 must disappear, while offset 2 stays.
    device->values.resize(5, HardwareReading{"X", 0, 0, 0, 0});
    written(provider, bag.get());
    device->values.resize(3);
    provider.invalidate();
    const BagValues values = written(provider, bag.get());
    EXPECT_EQ(values.at(0x1064000), BagValue(int32_t{3}));
    for (const uint32_t base : {0x1065000u, 0x102e000u, 0x1066000u, 0x1067000u, 0x1089000u}) {
        EXPECT_EQ(values.count(base + 2), 1u) << std::hex << base;
        EXPECT_EQ(values.count(base + 3), 0u) << std::hex << base;
        EXPECT_EQ(values.count(base + 4), 0u) << std::hex << base;
    }
}

TEST(HardwarePropertyProviderTest, VolatileReadingsAreReadWhenAskedFor) {
    auto* device = new ScriptedHardware;
    device->fixed = false;
    HardwarePropertyProvider provider(device);
    // Volatile reading tags answer kHandledVolatile. A refresh alone reads nothing, so the count
    // is not even written.
    EXPECT_EQ(provider.handles(0x102e000), kHandledVolatile);
    EXPECT_EQ(provider.handles(0x1064000), kNotHandled);
    EXPECT_EQ(written(provider).count(0x1064000), 0u) << "nothing read yet";
    EXPECT_EQ(device->reads, 0);

    const struct {
        std::vector<uint32_t> tags;
        bool changeFirst;
        bool changed;
        int reads;
    } steps[] = {{{0x102e001}, false, true, 1},          // the first read fills the cache
                 {{0x102e001}, false, false, 2},         // the same values
                 {{0x1064000, 0x1089005}, true, true, 3},  // once for several tags
                 {{0x1075000, 0x1068000}, true, false, 3}};  // no reading tag: no read
    for (const auto& step : steps) {
        if (step.changeFirst) {
            // Raises the first reading's `first` by 1: from 1.5 to 2.5 in step three, then to 3.5
            // in step four, which does not read.
            device->values[0].first += 1;
        }
        EXPECT_EQ(provider.updateProperties(step.tags), step.changed) << step.reads;
        EXPECT_EQ(device->reads, step.reads);
    }
    // The cache still holds 2.5 from step three, because a refresh does not read volatile
    // readings.
    EXPECT_EQ(written(provider).at(0x102e000), BagValue(2.5));
    device->failing = true;
    // A failing read counts as a change: the readings become invalid, and the count and array
    // entries are dropped from the bag.
    EXPECT_TRUE(provider.updateProperties({0x1065000})) << "the readings became invalid";
    const BagValues values = written(provider);
    EXPECT_EQ(values.count(0x1064000), 0u);
    EXPECT_EQ(values.count(0x1065000), 0u);
}

}  // namespace
}  // namespace kzjsonconfig_sae
