/*
 * Tests the JSON access helpers over cJSON: typed member reads and writes with range checks, type
 * tests, item creation and deep equality. The numeric reads are driven by RangeCase tables through
 * expectRead, which parses a one-member object and expects either a value or one of Boost's
 * numeric overflow exceptions. Each equality case runs in both argument orders to show the
 * comparison is symmetric.
 */
#include "kzjsonlh/JsonAccess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <boost/numeric/conversion/converter_policies.hpp>

#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/JsonEquals.h"
#include "kzjsonlh/cJSONHolder.h"

namespace kzjsonlh {
namespace {

// value means the read returns RangeCase::value; the other two mean the read throws the matching
// Boost exception.
enum class Outcome { value, positiveOverflow, negativeOverflow };

struct RangeCase {
    const char* number;
    Outcome outcome;
    // Widened to int64_t so that signed and unsigned 32-bit results compare in one field; ignored
    // for the overflow cases.
    int64_t value;
};

// What reading the member "n" of {"n": number} gives.
template <typename Read>
void expectRead(const RangeCase& c, Read read) {
    // The member is written as "N" and read as "n", which relies on member lookup ignoring case,
    // as the other tests show.
    cJSONHolder object(parse(std::string(R"({"N":)") + c.number + "}"));
    switch (c.outcome) {
        case Outcome::value:
            // Widening to int64_t keeps the unsigned 4294967295 positive in the comparison.
            EXPECT_EQ(static_cast<int64_t>(read(object.get())), c.value) << c.number;
            break;
        case Outcome::positiveOverflow:
            EXPECT_THROW(read(object.get()), boost::numeric::positive_overflow) << c.number;
            break;
        case Outcome::negativeOverflow:
            EXPECT_THROW(read(object.get()), boost::numeric::negative_overflow) << c.number;
            break;
    }
}

TEST(JsonAccessTest, UnsignedMembersAreCutTowardZeroWithinRange) {
    // Fractions are cut toward zero before the range check: 4294967295.9 reads as 4294967295 and
    // -0.9 as 0, while -1 and 4294967296 overflow.
    const RangeCase cases[] = {
        {"4294967295", Outcome::value, 4294967295},
        {"4294967295.9", Outcome::value, 4294967295},
        {"4294967296", Outcome::positiveOverflow, 0},
        {"-1", Outcome::negativeOverflow, 0},
        {"-0.9", Outcome::value, 0},
        {"7.5", Outcome::value, 7},
    };
    for (const RangeCase& c : cases) {
        expectRead(c, [](const cJSON* object) { return getUInt32Member(object, "n"); });
    }
}

TEST(JsonAccessTest, SignedMembersAreCutTowardZeroWithinRange) {
    // -2147483648.5 is cut to -2147483648, the minimum, and -7.5 to -7; one past either end
    // overflows.
    const RangeCase cases[] = {
        {"-2147483648.5", Outcome::value, -2147483648LL},
        {"-2147483649", Outcome::negativeOverflow, 0},
        {"2147483647.9", Outcome::value, 2147483647},
        {"2147483648", Outcome::positiveOverflow, 0},
        {"-7.5", Outcome::value, -7},
    };
    for (const RangeCase& c : cases) {
        expectRead(c, [](const cJSON* object) { return getInt32Member(object, "n"); });
    }
}

TEST(JsonAccessTest, SettingAMemberReplacesTheOneOfAnyCaseOrAddsIt) {
    cJSONHolder object(parse(R"({"version":1,"other":true})"));

    // Replaces "version" in the same place and under the new spelling "Version". "offset" has no
    // match and is appended last, as the expected print shows.
    setUInt32Member(object.get(), "Version", 4294967295u);
    setInt32Member(object.get(), "offset", -5);

    EXPECT_EQ(printUnformatted(object.get()),
              R"({"Version":4294967295,"other":true,"offset":-5})");
    EXPECT_EQ(getUInt32Member(object.get(), "VERSION"), 4294967295u);
    EXPECT_EQ(getInt32Member(object.get(), "offset"), -5);
}

TEST(JsonAccessTest, TypedReadsAndTests) {
    cJSONHolder object(parse(R"({"t":"text","b":false,"n":2,"o":{},"a":[]})"));
    // Lookup by "T" finds "t": names are matched without regard to case.
    const cJSON* text = getObjectItem(object.get(), "T");
    EXPECT_EQ(getString(text), "text");
    // getCString returns the item's own buffer, not a copy.
    EXPECT_EQ(getCString(text), text->valuestring);
    EXPECT_FALSE(getBool(getObjectItem(object.get(), "b")));

    const char* const names[] = {"t", "b", "n", "o", "a"};
    for (const char* name : names) {
        const cJSON* item = getObjectItem(object.get(), name);
        // Collects one letter per test that holds. Each item must pass only its own test, with "t"
        // as the string.
        const std::string kinds = std::string(isString(item) ? "s" : "") +
                                  (isBool(item) ? "b" : "") + (isNumber(item) ? "n" : "") +
                                  (isObject(item) ? "o" : "") + (isArray(item) ? "a" : "");
        EXPECT_EQ(kinds, name == std::string("t") ? "s" : name) << name;
    }
    EXPECT_FALSE(isObject(nullptr));
}

TEST(JsonAccessTest, CreatedItems) {
    cJSONHolder array(createArray());
    // 0x100 is expected to print false, as 0 would, while 1 prints true.
    for (cJSON* item : {createBool(1), createBool(0x100), createNumber(int32_t{-3}),
                        createString("a\"b")}) {
        cJSON_AddItemToArray(array.get(), item);
    }
    EXPECT_EQ(printUnformatted(array.get()), R"([true,false,-3,"a\"b"])");
}

struct EqualsCase {
    const char* a;
    const char* b;
    bool equal;
};

class EqualsTest : public testing::TestWithParam<EqualsCase> {};

TEST_P(EqualsTest, ComparesDeeply) {
    cJSONHolder a(parse(GetParam().a));
    cJSONHolder b(parse(GetParam().b));
    EXPECT_EQ(equals(a.get(), b.get()), GetParam().equal);
    EXPECT_EQ(equals(b.get(), a.get()), GetParam().equal);
}

// Member names compare without case and numbers by value (1 equals 1.0, 1e2 equals 100). Array
// order, string case, extra members and kinds (0 against false, {} against []) all count. The last
// cases show that members are not paired by the first case-insensitive name in document order:
// {"a":1,"A":2} equals its reordered self but not the copy with swapped values.
INSTANTIATE_TEST_SUITE_P(
    Pairs, EqualsTest,
    testing::Values(EqualsCase{R"({"a":1,"b":[true,null]})", R"({"B":[true,null],"a":1.0})", true},
                    EqualsCase{"[1,2]", "[1,2,3]", false}, EqualsCase{"[1,2]", "[2,1]", false},
                    EqualsCase{R"({"a":1})", R"({"a":1,"c":2})", false},
                    EqualsCase{R"({"a":{"x":"y"}})", R"({"a":{"x":"Y"}})", false},
                    EqualsCase{"1e2", "100", true}, EqualsCase{"0", "false", false},
                    EqualsCase{"true", "false", false}, EqualsCase{"null", "null", true},
                    EqualsCase{R"("")", R"("")", true}, EqualsCase{"{}", "[]", false},
                    // Names that differ only in case: each side's members must be in the other.
                    EqualsCase{R"({"a":1,"A":1})", R"({"a":1,"b":2})", false},
                    EqualsCase{R"({"a":1,"A":2})", R"({"A":2,"a":1})", true},
                    EqualsCase{R"({"a":1,"A":2})", R"({"a":2,"A":1})", false}));

TEST(EqualsTest, AnItemEqualsItself) {
    cJSONHolder item(parse(R"({"a":[1]})"));
    EXPECT_TRUE(equals(item.get(), item.get()));
    // Comparing with a null item gives false.
    EXPECT_FALSE(equals(item.get(), nullptr));
}

}  // namespace
}  // namespace kzjsonlh
