/*
 * Tests StringRange with caseless comparison. initValueSet fills and sorts the allowed values, and
 * coerce maps a request to the stored spelling or raises the range's code, listing the request and
 * the allowed values. rangeOf builds a range by constructing it with a code and then filling it.
 * initExtraValueSet adds values that are accepted but never listed, and code zero makes a refusal
 * raise with no error details.
 */
#include "atat/StringRange.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "atat/CaseInsensitiveComparison.h"
#include "support/RaisedError.h"

namespace atat {
namespace {

using TextRange = StringRange<CaseInsensitiveComparison>;
using Texts = std::vector<std::string>;

constexpr int32_t kRefusalCode = static_cast<int32_t>(0xBFFA400Du);

std::unique_ptr<TextRange> rangeOf(const Texts& values, bool unique = true,
                                   int32_t code = kRefusalCode) {
    auto range = std::make_unique<TextRange>(code);
    range->initValueSet(unique, values.begin(), values.end());
    return range;
}

TEST(StringRangeTest, FillSortsCaselessly) {
    // '_' (0x5F) sorts before 'A' (0x41) here, which holds only if letters are compared in lower
    // case (0x61 and up); the entry given as escaped bytes sorts last.
    const auto range = rangeOf({"b", "Z", "_x", "A", "\xC3\xA4", "a1"});
    EXPECT_EQ(range->allowedValues(), (Texts{"_x", "A", "a1", "b", "Z", "\xC3\xA4"}));
    EXPECT_TRUE(range->extraValues().empty());
    EXPECT_EQ(range->errorCode(), kRefusalCode);
}

TEST(StringRangeTest, UniqueFillKeepsTheFirstSpelling) {
    // Each escape is split from the "e" that follows because a hex escape would take that e as
    // another hex digit. Only Ch1 is kept of the three spellings, and STRASSE counts as equal to
    // the escaped-byte spelling, so it is dropped too.
    const auto range = rangeOf({"Ch1", "ch2", "CH1", "ch1",
                                "Stra\xC3\x9F"
                                "e",
                                "STRASSE"});
    EXPECT_EQ(range->allowedValues(), (Texts{"Ch1", "ch2",
                                             "Stra\xC3\x9F"
                                             "e"}));
}

TEST(StringRangeTest, FillWithoutUniqueKeepsEqualTextsInArrivalOrder) {
    // Without unique, X and x both stay after a and b, in the order they came.
    const auto range = rangeOf({"b", "X", "a", "x"}, false);
    EXPECT_EQ(range->allowedValues(), (Texts{"a", "b", "X", "x"}));
}

TEST(StringRangeTest, CoerceGivesTheStoredSpelling) {
    const auto range = rangeOf({"6620/2-Wire 4x64 Matrix", "CH1",
                                "Stra\xC3\x9F"
                                "e",
                                "_a"});
    const struct {
        const char* requested;
        const char* stored;
    } cases[] = {
        {"6620/2-WIRE 4X64 MATRIX", "6620/2-Wire 4x64 Matrix"},
        {"ch1", "CH1"},
        {"CH1", "CH1"},
        {"STRASSE",
         "Stra\xC3\x9F"
         "e"},
        {"_A", "_a"},
    };
    for (const auto& c : cases) {
        // coerce returns the spelling held in the range, not the spelling of the request.
        EXPECT_EQ(range->coerce(c.requested), c.stored) << c.requested;
    }
}

TEST(StringRangeTest, RefusalNamesTheRequestAndEveryAllowedValue) {
    const auto range = rangeOf({"b", "A \"q\""});
    const kztest::RaisedError error = kztest::raisedBy([&] { range->coerce("ch"); });
    EXPECT_EQ(error.code, kRefusalCode);
    EXPECT_EQ(error.errorConstant, "errorCode");
    EXPECT_EQ(error.component, "kzhx6");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    // Allowed values are listed in sorted order, A "q" before b, with the quotes escaped in the
    // JSON.
    EXPECT_EQ(error.orderedData, "[" + kztest::stringUsageEntry("kUsageTypeRequestedValue", "ch") +
                                     R"(,{"type":"usage","usage":"kUsageTypePossibleValues",)"
                                     R"("value":["A \"q\"","b"],"value_type":"string"}])");
}

TEST(StringRangeTest, RefusalOfAnEmptyRangeListsNoValues) {
    // With nothing allowed, even the empty text is refused and the list is empty.
    const auto range = rangeOf({});
    const kztest::RaisedError error = kztest::raisedBy([&] { range->coerce(""); });
    EXPECT_EQ(error.code, kRefusalCode);
    EXPECT_NE(error.orderedData.find(R"("value":[],"value_type":"string")"), std::string::npos)
        << error.orderedData;
}

TEST(StringRangeTest, ExtraValuesAreAcceptedButNotListed) {
    auto range = rangeOf({"a"});
    const Texts extra{"Hidden"};
    range->initExtraValueSet(true, extra.begin(), extra.end());
    // Extra values are matched caselessly, like allowed ones.
    EXPECT_EQ(range->coerce("HIDDEN"), "Hidden");
    const kztest::RaisedError error = kztest::raisedBy([&] { range->coerce("x"); });
    // The refusal lists only allowed values, so Hidden is absent.
    EXPECT_EQ(error.orderedData.find("Hidden"), std::string::npos) << error.orderedData;
}

TEST(StringRangeTest, CodeZeroRefusesWithoutAnError) {
    const auto range = rangeOf({"a"}, true, 0);
    const kztest::RaisedError error = kztest::raisedBy([&] { range->coerce("b"); });
    // A raise still happens with code zero, but it carries code 0 and an empty object as details.
    EXPECT_TRUE(error.thrown);
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(error.json, "{}");
}

TEST(StringRangeTest, EqualIgnoresCase) {
    const auto range = rangeOf({});
    // equal matches texts of different byte lengths: the three escaped bytes followed by x equal
    // FFIX.
    EXPECT_TRUE(
        range->equal("\xEF\xAC\x83"
                     "x",
                     "FFIX"));
    EXPECT_FALSE(range->equal("a", "b"));
}

}  // namespace
}  // namespace atat
