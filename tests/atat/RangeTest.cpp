/*
 * Tests the tolerant comparison used by ranges and the two range kinds built on it.
 * DefaultComparison<double> treats values within a small relative tolerance as equal and places
 * NaN above everything; text ignores case, and integers and flags compare exactly. NullRange
 * passes every value through except NaN. ContinuousRange either clamps a value to a bound when
 * that side's flag is set or raises an error naming the request and both bounds. Raised errors are
 * captured with raisedBy, and their file, line and ordered data are checked against fixed text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

#include "DetailsText.h"
#include "atat/AttributeCodes.h"
#include "atat/ContinuousRange.h"
#include "atat/DefaultComparison.h"
#include "atat/NullRange.h"
#include "support/RaisedError.h"

namespace atat {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int32_t kSettlingTimeCode = static_cast<int32_t>(0xBFFA0010u);

struct CompareCase {
    double lhs;
    double rhs;
    int32_t expected;
};

std::ostream& operator<<(std::ostream& out, const CompareCase& c) {
    return out << "compare(" << c.lhs << ", " << c.rhs << ")";
}

class DoubleCompareTest : public testing::TestWithParam<CompareCase> {};

TEST_P(DoubleCompareTest, GivesTheToleratedOrder) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(DefaultComparison<double>::compare(c.lhs, c.rhs), c.expected)
        << c.lhs << " vs " << c.rhs;
    // equal must agree with compare returning 0, so every case checks both.
    EXPECT_EQ(DefaultComparison<double>::equal(c.lhs, c.rhs), c.expected == 0);
}

// The cases bracket the tolerance: a difference of 1e-13 next to 1.0 counts as equal and 1e-11
// does not, while next to 0.0 even 1e-12 differs. NaN yields 1 from either side, even against
// itself, so it never equals anything.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleCompareTest,
    testing::Values(CompareCase{1.0, 1.0 + 1e-13, 0}, CompareCase{1.0, 1.0 + 1e-11, -1},
                    CompareCase{1.0 + 1e-11, 1.0, 1}, CompareCase{0.0, 1e-13, 0},
                    CompareCase{0.0, 1e-12, -1}, CompareCase{1e-12, 0.0, 1},
                    CompareCase{-1e-12, 0.0, -1}, CompareCase{-0.0, 0.0, 0},
                    // Relative, so tiny values far apart in ratio still differ.
                    CompareCase{1e-20, 2e-20, -1}, CompareCase{1e20, 1e20 + 1e7, 0},
                    CompareCase{-2.0, -1.0, -1}, CompareCase{kInfinity, kInfinity, 0},
                    CompareCase{kNaN, kNaN, 1}, CompareCase{kNaN, 1.0, 1},
                    CompareCase{1.0, kNaN, 1}, CompareCase{0.0, kNaN, 1}));

TEST(DefaultComparisonTest, TextIgnoresCaseIntegersAndFlagsAreExact) {
    // Text equality ignores case only, so ch0 and ch1 still differ.
    EXPECT_TRUE(DefaultComparison<std::string>::equal("Ch0", "cH0"));
    EXPECT_FALSE(DefaultComparison<std::string>::equal("ch0", "ch1"));
    EXPECT_TRUE(DefaultComparison<int32_t>::equal(7, 7));
    EXPECT_FALSE(DefaultComparison<int32_t>::equal(7, 8));
    EXPECT_FALSE(DefaultComparison<bool>::equal(true, false));
}

TEST(NullRangeTest, PassesEveryValueUnchanged) {
    // Each range gets a nonzero refusal code, because code zero is refused at construction, as the
    // last test shows.
    const NullRange<int32_t> integers(kNullRangeErrorCode);
    const NullRange<bool> flags(kNullRangeErrorCode);
    const NullRange<std::string> texts(kNullRangeErrorCode);
    const NullRange<double> doubles(kNullRangeErrorCode);
    EXPECT_EQ(integers.coerce(-5), -5);
    EXPECT_TRUE(flags.coerce(true));
    EXPECT_EQ(texts.coerce("MiXed"), "MiXed");
    // Infinities are passed through; only NaN is refused.
    EXPECT_EQ(doubles.coerce(kInfinity), kInfinity);
    EXPECT_EQ(doubles.coerce(-kInfinity), -kInfinity);
    EXPECT_EQ(doubles.coerce(0.25), 0.25);
}

TEST(NullRangeTest, EqualUsesTheDefaultComparison) {
    EXPECT_TRUE(NullRange<std::string>(kNullRangeErrorCode).equal("ROW1", "row1"));
    EXPECT_FALSE(NullRange<int32_t>(kNullRangeErrorCode).equal(1, 2));
    EXPECT_FALSE(NullRange<bool>(kNullRangeErrorCode).equal(true, false));
    // equal goes through DefaultComparison, so the double tolerance and the caseless text rule
    // hold here too.
    EXPECT_TRUE(NullRange<double>(kNullRangeErrorCode).equal(1.0, 1.0 + 1e-13));
}

TEST(NullRangeTest, RefusesNotANumber) {
    const NullRange<double> range(kNullRangeErrorCode);
    const kztest::RaisedError error = kztest::raisedBy([&] { range.coerce(kNaN); });
    EXPECT_EQ(error.code, static_cast<int32_t>(0xBFFA9126u));
    EXPECT_EQ(error.errorConstant, "errorCode");
    EXPECT_EQ(error.component, "kzhx6");
    EXPECT_EQ(fileOf(error), "atat/ranges/NullRange");
    // file and line are read from the details text, so this test fails if the raising statement in
    // the NullRange source moves to another line.
    EXPECT_EQ(lineOf(error), 78);
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    // NaN appears as the text NaN in the ordered data, followed by a comment entry.
    EXPECT_EQ(error.orderedData, "[" + doubleUsageEntry("kUsageTypeInvalidInput", "NaN") + "," +
                                     kztest::commentEntry("The input value is not a number.") +
                                     "]");
}

// The settling-time range of the switch attributes.
ContinuousRange<double> settlingRange(bool coerceToMinimum = true, bool coerceToMaximum = false) {
    // The bounds are 0.001 and 10.0; by default, values below the minimum are raised to it and
    // values above the maximum are refused.
    return ContinuousRange<double>(kSettlingTimeCode, 0.001, 10.0, coerceToMinimum,
                                   coerceToMaximum);
}

struct CoerceCase {
    bool coerceToMinimum;
    bool coerceToMaximum;
    double requested;
    double expected;
};

std::ostream& operator<<(std::ostream& out, const CoerceCase& c) {
    return out << c.requested << (c.coerceToMinimum ? " to minimum" : "")
               << (c.coerceToMaximum ? " to maximum" : "");
}

class ContinuousRangeCoerceTest : public testing::TestWithParam<CoerceCase> {};

TEST_P(ContinuousRangeCoerceTest, GivesTheValueOrABoundExactly) {
    const CoerceCase& c = GetParam();
    const auto range = settlingRange(c.coerceToMinimum, c.coerceToMaximum);
    // Exact comparison: a value near a bound must come back as the bound itself.
    EXPECT_EQ(range.coerce(c.requested), c.expected) << c.requested;
}

// A value within tolerance of a bound comes back as the bound even with clamping off: 0.001 * (1 -
// 1e-13) with both flags false gives 0.001, and 10.000000000001, about 1e-13 above relatively,
// gives 10.0. A value just inside also snaps, so 10.0 - 1e-12 gives 10.0. Clamping down covers
// -Infinity and clamping up covers +Infinity.
INSTANTIATE_TEST_SUITE_P(Cases, ContinuousRangeCoerceTest,
                         testing::Values(CoerceCase{true, false, 0.0005, 0.001},
                                         CoerceCase{true, false, 0.0, 0.001},
                                         CoerceCase{true, false, -kInfinity, 0.001},
                                         CoerceCase{true, false, 0.001, 0.001},
                                         CoerceCase{true, false, 0.001 * (1 + 1e-13), 0.001},
                                         CoerceCase{false, false, 0.001 * (1 - 1e-13), 0.001},
                                         CoerceCase{true, false, 0.0045678, 0.0045678},
                                         CoerceCase{true, false, 10.000000000001, 10.0},
                                         CoerceCase{true, false, 10.0 - 1e-12, 10.0},
                                         CoerceCase{true, true, 10.5, 10.0},
                                         CoerceCase{true, true, kInfinity, 10.0}));

struct RefusalCase {
    bool coerceToMinimum;
    bool coerceToMaximum;
    double requested;
    const char* requestedText;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) {
    return out << c.requestedText << (c.coerceToMinimum ? " to minimum" : "")
               << (c.coerceToMaximum ? " to maximum" : "");
}

class ContinuousRangeRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(ContinuousRangeRefusalTest, NamesTheValueAndBothBounds) {
    const RefusalCase& c = GetParam();
    const auto range = settlingRange(c.coerceToMinimum, c.coerceToMaximum);
    const kztest::RaisedError error = kztest::raisedBy([&] { range.coerce(c.requested); });
    EXPECT_EQ(error.code, kSettlingTimeCode);
    EXPECT_EQ(error.errorConstant, "errorCode");
    EXPECT_EQ(fileOf(error), "atat/ranges/ContinuousRange");
    // Every refusal raises from the same line of the ContinuousRange source, whichever bound was
    // broken.
    EXPECT_EQ(lineOf(error), 135);
    // The requested value is written in the range's own number format: 10.5 as 10.500000, 0.0005
    // as 500.0e-6, -1.0 as -1.0, and the bounds as 1.0e-3 and 10.0.
    EXPECT_EQ(error.orderedData, "[" +
                                     doubleUsageEntry("kUsageTypeRequestedValue", c.requestedText) +
                                     "," + doubleUsageEntry("kUsageTypeMinValue", "1.0e-3") + "," +
                                     doubleUsageEntry("kUsageTypeMaxValue", "10.0") + "]");
}

// A value beyond the tolerance is refused when its side's flag is off: 10.5 and Infinity above
// with clamping up off, 0.0005 below with clamping down off, and -1.0 below when only clamping up
// is on.
INSTANTIATE_TEST_SUITE_P(Cases, ContinuousRangeRefusalTest,
                         testing::Values(RefusalCase{true, false, 10.5, "10.500000"},
                                         RefusalCase{true, false, kInfinity, "Infinity"},
                                         // NaN is refused whatever the flags say.
                                         RefusalCase{true, false, kNaN, "NaN"},
                                         RefusalCase{true, true, kNaN, "NaN"},
                                         RefusalCase{false, false, 0.0005, "500.0e-6"},
                                         RefusalCase{false, true, -1.0, "-1.0"}));

TEST(ContinuousRangeTest, ReportsItsBoundsAndComparesWithTolerance) {
    const auto range = settlingRange();
    // The bounds come back exactly as given, not snapped or rounded.
    EXPECT_EQ(range.getMinimum(), 0.001);
    EXPECT_EQ(range.getMaximum(), 10.0);
    // equal uses the same tolerance that lets coerce snap 10.000000000001 to 10.0.
    EXPECT_TRUE(range.equal(10.0, 10.000000000001));
    EXPECT_FALSE(range.equal(10.0, 10.5));
}

// Checked in every build: a refusal with code 0 would pass for success.
TEST(RangeTest, RefusalCodeZeroIsRefusedAtConstruction) {
    // NullRange refuses code 0 just as ContinuousRange does.
    EXPECT_THROW(NullRange<double> range(0), std::invalid_argument);
    // The extra parentheses keep the commas of the constructor arguments from splitting the
    // macro's argument list.
    EXPECT_THROW((ContinuousRange<double>(0, 0.0, 1.0, true, true)), std::invalid_argument);
}

}  // namespace
}  // namespace atat
