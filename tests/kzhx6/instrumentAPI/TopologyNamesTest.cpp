/*
 * Checks how topology names are accepted and turned into product ids. allTopologiesRange() coerces
 * a name that matches in any letter case to the model's spelling, and refuses any other name with
 * ordered data that lists the request and every possible name. topologyNameRanges() hands out one
 * range per product id, holding only that product's capability topologies. Each range is built
 * once, even when several threads ask for it at the same time. topologyToPIDResolver() maps a name
 * to its product id only when the bytes match exactly. kAllTopologies and refusalData() supply the
 * expected values that the refusal tests compare against.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "atut/Multiton.h"
#include "capabilities/CapabilityRegistry.h"
#include "kzhx6/instrumentAPI/AllTopologiesRange.h"
#include "kzhx6/instrumentAPI/TopologyNameRangeFactory.h"
#include "kzhx6/instrumentAPI/TopologyToPIDResolver.h"
#include "kzhx6/session/ErrorCodes.h"
#include "support/RaisedError.h"

namespace kzhx6 {
namespace {

// Every topology name, in caseless order.
const std::vector<std::string> kAllTopologies = {
    "6610/1-Wire 128x1 Mux",       "6610/1-Wire Dual 64x1 Mux",   "6610/1-Wire Octal 16x1 Mux",
    "6610/1-Wire Quad 32x1 Mux",   "6610/1-Wire Sixteen 8x1 Mux", "6611/2-Wire 64x1 Mux",
    "6611/2-Wire Dual 32x1 Mux",   "6611/2-Wire Octal 8x1 Mux",   "6611/2-Wire Quad 16x1 Mux",
    "6611/2-Wire Sixteen 4x1 Mux", "6612/1-Wire 158x1 Mux",       "6612/2-Wire 79x1 Mux",
    "6620/2-Wire 4x64 Matrix",     "6621/2-Wire 8x32 Matrix",     "6622/2-Wire 16x16 Matrix",
    "6630/Quad 4x1 Mux",           "6631/Dual 8x1 Mux",           "6632/16x1 Mux"};

// The ordered data of a refused name: the request, then the possible values.
std::string refusalData(const std::string& requested, const std::vector<std::string>& possible) {
    std::string values;
    for (const std::string& value : possible) {
        // The first value gets only an opening quote and each later one a leading comma, so
        // {"a","b"} becomes "a","b" with no trailing comma; an empty list gives an empty array.
        values += (values.empty() ? "\"" : ",\"") + value + "\"";
    }
    // The result is a two-entry JSON array: the requested value, then a possible-values entry
    // whose value is the quoted list built above, in the order given.
    return "[" + kztest::stringUsageEntry("kUsageTypeRequestedValue", requested) +
           R"(,{"type":"usage","usage":"kUsageTypePossibleValues","value":[)" + values +
           R"(],"value_type":"string"}])";
}

// One request and the exact spelling that coerce must return for it.
struct Coercion {
    const char* requested;
    const char* canonical;
};

// Prints only the request, so gtest names a failing case by its input.
std::ostream& operator<<(std::ostream& out, const Coercion& c) {
    return out << c.requested;
}

class AllTopologiesRangeTest : public testing::TestWithParam<Coercion> {};

TEST_P(AllTopologiesRangeTest, GivesTheModelsSpelling) {
    // The cases cover all capitals, all lower case, an exact match and mixed case; each must come
    // back in the spelling listed.
    EXPECT_EQ(allTopologiesRange().coerce(GetParam().requested), GetParam().canonical);
}

INSTANTIATE_TEST_SUITE_P(
    Names, AllTopologiesRangeTest,
    testing::Values(Coercion{"6632/16X1 MUX", "6632/16x1 Mux"},
                    Coercion{"6620/2-wire 4x64 matrix", "6620/2-Wire 4x64 Matrix"},
                    Coercion{"6610/1-Wire Dual 64x1 Mux", "6610/1-Wire Dual 64x1 Mux"},
                    Coercion{"6631/DUAL 8X1 mux", "6631/Dual 8x1 Mux"}));

TEST(AllTopologiesRangeRefusalTest, AnUnknownNameListsAllEighteenNames) {
    // This differs from a listed name only by a trailing space, so coercion folds letter case but
    // not whitespace; the refusal must list all 18 names in kAllTopologies' order.
    const char* requested = "6620/2-Wire 4x64 Matrix ";
    const kztest::RaisedError error =
        kztest::raisedBy([&] { allTopologiesRange().coerce(requested); });
    EXPECT_EQ(error.code, KZHX6_ERR_INVALID_TOPOLOGY);
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData, refusalData(requested, kAllTopologies));
}

TEST(AllTopologiesRangeRefusalTest, ANullNameIsRefused) {
    const kztest::RaisedError error =
        kztest::raisedBy([] { allTopologiesRange().coerce(nullptr); });
    // A null request gets the null-pointer code, and its ordered data is the empty array, not a
    // possible-values list.
    EXPECT_EQ(error.code, KZHX6_ERR_NULL_POINTER);
    EXPECT_EQ(error.errorConstant, "KZHX6_ERR_NULL_POINTER");
    EXPECT_EQ(error.orderedData, "[]");
}

TEST(TopologyNameRangesTest, EachModelsRangeHoldsItsOwnNames) {
    size_t total = 0;
    // For each model, the range must exist, hold as many allowed values as the model's
    // capabilities list topologies, and return each listed name unchanged.
    for (const uint32_t productId : kModelProductIds) {
        const TopologyNameRange* range = topologyNameRanges().get(productId);
        ASSERT_NE(range, nullptr);
        const auto& topologies =
            ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(), productId)
                ->getTopologyCaps();
        ASSERT_EQ(range->allowedValues().size(), topologies.size()) << productId;
        for (const auto& entry : topologies) {
            EXPECT_EQ(range->coerce(entry.first), entry.first);
        }
        // A second get must return the same pointer, so a range is built on the first request and
        // kept.
        EXPECT_EQ(range, topologyNameRanges().get(productId)) << "built once";
        total += topologies.size();
    }
    // The per-model counts must add up to the 18 names of the full list.
    EXPECT_EQ(total, kAllTopologies.size());
}

TEST(TopologyNameRangesTest, AModelsRangeRefusesNamesOfOtherModels) {
    const TopologyNameRange* range = topologyNameRanges().get(30447);
    // The range fetched for this id still folds case, but its refusal lists only its own single
    // name, and another model's name is refused outright.
    EXPECT_EQ(range->coerce("6620/2-WIRE 4X64 MATRIX"), "6620/2-Wire 4x64 Matrix");
    const kztest::RaisedError error =
        kztest::raisedBy([&] { range->coerce("6620/2-Wire 4x64 Matrix "); });
    EXPECT_EQ(error.code, KZHX6_ERR_INVALID_TOPOLOGY);
    EXPECT_EQ(error.orderedData,
              refusalData("6620/2-Wire 4x64 Matrix ", {"6620/2-Wire 4x64 Matrix"}));
    EXPECT_EQ(kztest::raisedBy([&] { range->coerce("6632/16x1 Mux"); }).code,
              KZHX6_ERR_INVALID_TOPOLOGY);
}

TEST(TopologyNameRangesTest, AnUnknownProductIdIsRefused) {
    TopologyNameRangeFactory factory;
    // A fresh factory asked for an id that has no capabilities raises this code, with one comment
    // entry that names the id.
    const kztest::RaisedError error = kztest::raisedBy([&] { factory.create(1234); });
    EXPECT_EQ(error.code, static_cast<int32_t>(0xBFFA5045u));
    EXPECT_EQ(error.orderedData,
              "[" + kztest::commentEntry("Invalid PID: 1234 , no CAPS ptr found") + "]");
}

TEST(TopologyNameRangesTest, ThreadsAskingAtOnceShareOneRange) {
    TopologyNameRangeFactory factory;
    // Eight threads ask a Multiton over one factory for the same id at the same time; all must see
    // one pointer, and only one product may be recorded.
    atut::Multiton<TopologyNameRangeFactory> ranges(&factory);
    std::vector<const TopologyNameRange*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        // i is captured by value, so each thread writes only its own slot of seen and the threads
        // never share an element.
        threads.emplace_back([&, i] { seen[i] = ranges.get(30444); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const TopologyNameRange* range : seen) {
        EXPECT_EQ(range, seen.front());
    }
    EXPECT_EQ(ranges.products().size(), 1u);
}

TEST(TopologyToPIDResolverTest, EveryCanonicalNameGivesItsModel) {
    for (const uint32_t productId : kModelProductIds) {
        for (const auto& entry :
             ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(), productId)
                 ->getTopologyCaps()) {
            // Every capability name must resolve to the product id whose capabilities listed it.
            EXPECT_EQ(topologyToPIDResolver().resolve(entry.first.c_str()), productId)
                << entry.first;
        }
    }
}

TEST(TopologyToPIDResolverTest, NamesMatchByteForByte) {
    // Resolve does not fold case: the coerced spelling resolves, while the raw capitals are
    // refused with the request under kUsageTypeTopology, so user input has to be coerced first.
    EXPECT_EQ(topologyToPIDResolver().resolve(allTopologiesRange().coerce("6632/16X1 MUX").c_str()),
              30569u);
    const kztest::RaisedError error =
        kztest::raisedBy([] { topologyToPIDResolver().resolve("6632/16X1 MUX"); });
    EXPECT_EQ(error.code, KZHX6_ERR_INVALID_TOPOLOGY);
    EXPECT_EQ(error.errorConstant, "KZHX6_ERR_INVALID_TOPOLOGY");
    EXPECT_EQ(error.orderedData,
              "[" + kztest::stringUsageEntry("kUsageTypeTopology", "6632/16X1 MUX") + "]");
}

TEST(TopologyToPIDResolverTest, ANullNameIsRefused) {
    // A null name gets the null-pointer code from the resolver, just as it does from coerce.
    EXPECT_EQ(kztest::raisedBy([] { topologyToPIDResolver().resolve(nullptr); }).code,
              KZHX6_ERR_NULL_POINTER);
}

}  // namespace
}  // namespace kzhx6
