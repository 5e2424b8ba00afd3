/*
 * Tests parsing and printing of cJSON documents through the JsonDocument helpers. Each ParseCase
 * gives a text, the cJSON type flag of its root, and its print without whitespace. Further tests
 * build a document member by member and check that its formatted print parses back to the compact
 * one. Others check that numbers are held as doubles with their rounding, and that duplicate
 * copies the whole tree.
 */
#include "kzjsonlh/JsonDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kzjsonlh/cJSONHolder.h"

namespace kzjsonlh {
namespace {

struct ParseCase {
    const char* text;
    int type;
    // The expected output of printUnformatted: whitespace dropped, member order kept.
    const char* unformatted;
};

class ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, ParsesAndPrintsWithoutWhitespace) {
    cJSONHolder tree(parse(GetParam().text));
    ASSERT_NE(tree.get(), nullptr);
    EXPECT_EQ(tree.get()->type, GetParam().type);
    EXPECT_EQ(printUnformatted(tree.get()), GetParam().unformatted);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseTest,
    testing::Values(ParseCase{"{}", cJSON_Object, "{}"}, ParseCase{"[]", cJSON_Array, "[]"},
                    ParseCase{" {\n\t\"a\" : [1, 2.5, \"x\", null, true] }\r\n", cJSON_Object,
                              R"({"a":[1,2.5,"x",null,true]})"},
                    ParseCase{R"({"o":{"k":"v\u00e9"},"e":{}})", cJSON_Object,
                              "{\"o\":{\"k\":\"v\xC3\xA9\"},\"e\":{}}"},
                    ParseCase{R"("top-level text")", cJSON_String, R"("top-level text")"}));

TEST(JsonDocumentTest, RequireAcceptsItsOwnKind) {
    cJSONHolder object(parse(R"({"list":[]})"));
    EXPECT_NO_THROW(requireObject(object.get()));
    // requireArray is given the member looked up by its exact name, the array inside the object.
    EXPECT_NO_THROW(requireArray(cJSON_GetObjectItemCaseSensitive(object.get(), "list")));
}

TEST(JsonDocumentTest, BuildsAndPrintsADocument) {
    cJSONHolder document(createObject());
    addItemToObject(document.get(), "count", createNumber(uint32_t{3}));
    addItemToObject(document.get(), "name", createString("a\"b\\c"));
    cJSON* list = createArray();
    addItemToObject(document.get(), "list", list);
    // list was added to the document before its elements; it is the same item, so elements
    // appended afterwards still appear in the print.
    cJSON_AddItemToArray(list, createObject());
    cJSON_AddItemToArray(list, createString(""));
    addItemToObject(document.get(), "empty", createArray());

    const std::string compact = R"({"count":3,"name":"a\"b\\c","list":[{},""],"empty":[]})";
    EXPECT_EQ(printUnformatted(document.get()), compact);

    // The formatted print has line breaks yet parses back to the same compact text, so formatting
    // adds only whitespace.
    const std::string formatted = print(document.get());
    EXPECT_NE(formatted, compact);
    EXPECT_NE(formatted.find('\n'), std::string::npos);
    cJSONHolder reparsed(parse(formatted));
    EXPECT_EQ(printUnformatted(reparsed.get()), compact);
}

struct NumberCase {
    const char* name;
    std::function<cJSON*()> create;
    double expected;
};

class CreateNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(CreateNumberTest, HoldsTheValueAsDouble) {
    cJSONHolder number(GetParam().create());
    ASSERT_TRUE(cJSON_IsNumber(number.get()));
    EXPECT_EQ(number.get()->valuedouble, GetParam().expected);
}

// The uint64 maximum rounds up to 2^64 = 18446744073709551616 as a double, and 2^53 + 1 =
// 9007199254740993 rounds to the nearest double, 9007199254740992. Each test's name suffix comes
// from NumberCase::name.
INSTANTIATE_TEST_SUITE_P(
    Values, CreateNumberTest,
    testing::Values(
        NumberCase{"Zero32", [] { return createNumber(uint32_t{0}); }, 0.0},
        NumberCase{"Max32", [] { return createNumber(uint32_t{4294967295u}); }, 4294967295.0},
        NumberCase{"Max64", [] { return createNumber(uint64_t{18446744073709551615ull}); },
                   std::ldexp(1.0, 64)},
        NumberCase{"Above2To53", [] { return createNumber(uint64_t{9007199254740993ull}); },
                   9007199254740992.0}),
    [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST(JsonDocumentTest, DuplicateIsDeep) {
    cJSONHolder original(parse(R"({"a":{"b":[1,2]}})"));
    cJSONHolder copy(duplicate(original.get()));
    // A different root pointer alone does not prove a deep copy; the edit below checks that the
    // nested array is separate too.
    ASSERT_NE(copy.get(), original.get());
    EXPECT_EQ(printUnformatted(copy.get()), printUnformatted(original.get()));

    cJSON* b =
        cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(copy.get(), "a"), "b");
    cJSON_AddItemToArray(b, createNumber(uint32_t{3}));
    EXPECT_EQ(printUnformatted(copy.get()), R"({"a":{"b":[1,2,3]}})");
    // The original keeps [1,2], so the nested array was copied, not shared.
    EXPECT_EQ(printUnformatted(original.get()), R"({"a":{"b":[1,2]}})");
}

}  // namespace
}  // namespace kzjsonlh
