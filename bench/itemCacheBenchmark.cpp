// The switch expert's item cache over 100 simulated modules. Once the cache holds them, one pass
// is what a listing of every module with all its properties costs the expert: the refresh and
// the names, then each item and a new bag of its properties.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "kzcom/ComPtr.h"
#include "kzjsonconfig_sae/systemAPIExpert/ExpertImplementation.h"
#include "kzswitch_sae/ConfigurationDirectory.h"
#include "kzswitch_sae/SystemAPIExpertObjects.h"
#include "sysapix/cache/ItemCache.h"
#include "sysapix/propbag/CpqDynamicPropertyBag.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace {

constexpr int kModules = 100;
constexpr int kSlotsPerChassis = 16;

// A creation request for a simulated module in its own chassis slot.
sysapix::PropertyBagHandle creationRequest(int index) {
    IpqSysPropertyBag4* bag = nullptr;
    if (CpqDynamicPropertyBag::create(&bag) != 0) {
        throw std::runtime_error("no property bag");
    }
    sysapix::PropertyBagHandle request;
    request.attach(bag);
    bag->Release();
    request.set(0x1009000, true);                   // simulated
    request.set(0x1004000, std::string("korzel"));  // vendor
    request.set(0x1006000, std::string("KZ PXIe-6611"));
    request.set(0x100A000, "PXI" + std::to_string(1 + index / kSlotsPerChassis));
    request.set(0x100B000, int32_t{2 + index % kSlotsPerChassis});
    return request;
}

// The number of values in an item's bag, so that the run shows the bags were filled.
int countProperties(const sysapix::SharedRef<sysapix::Item>& item) {
    kzcom::ComPtr<IpqSysPropertyBag4> bag;
    item->getProperties(bag);
    kzcom::ComPtr<IpqSysEnumPropertyTag> tags;
    if (bag->EnumTags(tags.out()) != 0) {
        return -1;
    }
    int count = 0;
    uint32_t tag = 0;
    while (tags->Next(1, &tag, nullptr) == 0) {
        ++count;
    }
    return count;
}

// Starts from an empty configuration file, so that every run sees the same modules.
void removeConfigurationFile() {
    const std::filesystem::path directory = kzswitch_sae::getConfigurationDirectory();
    std::filesystem::create_directories(directory);
    std::filesystem::remove(directory / "kzswitch.config");
}

void BM_ListEveryItemWithItsProperties(benchmark::State& state) {
    removeConfigurationFile();
    kzswitch_sae::SystemAPIExpertObjects objects;
    sysapix::ItemCache cache(&objects.itemFactory);
    kzjsonconfig_sae::ExpertImplementation implementation(
        &cache, &objects.configuration, &objects.configurationFile, &objects.deviceIteratorFactory,
        &objects.attributeProvider, &objects.policy, &objects.createNewItem);
    for (int index = 0; index < kModules; ++index) {
        std::set<uint32_t> used;
        implementation.createNewItem(creationRequest(index), used, false, nullptr);
    }
    cache.refresh();
    std::vector<std::string> names;
    cache.getItemNames(names);
    const int properties =
        names.empty()
            ? 0
            : countProperties(sysapix::SharedRef<sysapix::Item>(cache.getItem(names.front())));

    for (auto _ : state) {
        cache.refresh();
        names.clear();
        cache.getItemNames(names);
        for (const std::string& name : names) {
            sysapix::SharedRef<sysapix::Item> item(cache.getItem(name));
            kzcom::ComPtr<IpqSysPropertyBag4> bag;
            item->getProperties(bag);
            benchmark::DoNotOptimize(bag.get());
        }
    }
    if (names.size() != kModules) {
        state.SkipWithError("the cache does not hold every created module");
    }
    state.counters["items"] = static_cast<double>(names.size());
    state.counters["properties"] = properties;
    state.counters["per_item"] = benchmark::Counter(
        static_cast<double>(names.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListEveryItemWithItsProperties)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
