/*
 * Tests how translator error data goes into a status's JSON text. beginTranslatorErrorData finds
 * or creates the ordered_data array for kSwitchTranslator and returns a cursor whose add calls
 * append entries in call order. A status already claimed by another translator gives an invalid
 * cursor whose adds do nothing. Also covers the engineering number format, and ErrorBuilder
 * raising an Exception whose what() is the finished JSON.
 */
#include "errors/ErrorDetails.h"
#include "support/OwnedStatus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kzerr {
namespace {

// setError writes these fields in the order error_constant, file, line, component, which differs
// from the constructor's order.
const ErrorLocation kLocation{"src/sass/x.cpp", 12, "kzhx6", "KZHX6_ERR_NULL_POINTER"};
const std::string kLocationJson =
    R"("error_constant":"KZHX6_ERR_NULL_POINTER","file":"src/sass/x.cpp","line":12,)"
    R"("component":"kzhx6")";

using kztest::OwnedStatus;

// When the info object is created, is_debug and version come before ordered_data, and entries are
// the array's contents.
std::string translatorJson(const std::string& entries) {
    return R"("translator":"pqlator_kzSwitch","translator_info":{"is_debug":"0","version":1,)"
           R"("ordered_data":[)" +
           entries + "]}";
}

TEST(ErrorDetailsTest, FreshErrorHasEveryMemberInOrder) {
    OwnedStatus status;
    status.setError(-1074069416, kLocation);
    // Each add returns the cursor, so a chain appends in written order: usage, then comment, then
    // elaboration.
    beginTranslatorErrorData(kSwitchTranslator, status)
        .addUsageString("kUsageTypeTopology", "6610/x")
        .addComment("a comment")
        .addElaboration("kAuxTermEmptyString");
    EXPECT_EQ(
        std::string(status.json),
        "{" + kLocationJson + "," +
            translatorJson(R"({"type":"usage","usage":"kUsageTypeTopology","value":"6610/x",)"
                           R"("value_type":"string"},{"type":"comment","comment":"a comment"},)"
                           R"({"type":"elaboration","usage":"kAuxTermEmptyString"})") +
            "}");
}

TEST(ErrorDetailsTest, UsageEntriesByValueType) {
    struct Case {
        const char* name;
        void (*append)(OrderedDataCursor&);
        const char* entry;
    };
    // A uint64 usage is written as a quoted string, a single as a plain number and a double as a
    // quoted engineering string, for example 0.001 as "1.0e-3". NaN and -Infinity are quoted
    // words, and strings are escaped.
    const std::vector<Case> cases{
        {"uint32", [](OrderedDataCursor& c) { c.addUsageUInt32("kUsageTypeTopology", 7); },
         R"({"type":"usage","usage":"kUsageTypeTopology","value":7,"value_type":"uint32_t"})"},
        {"int32", [](OrderedDataCursor& c) { c.addUsageInt32("k", -5); },
         R"({"type":"usage","usage":"k","value":-5,"value_type":"int32_t"})"},
        {"uint64", [](OrderedDataCursor& c) { c.addUsageUInt64("k", 18446744073709551615ull); },
         R"({"type":"usage","usage":"k","value":"18446744073709551615","value_type":"uint64_t"})"},
        {"single", [](OrderedDataCursor& c) { c.addUsageSingle("k", 0.5f); },
         R"({"type":"usage","usage":"k","value":0.5,"value_type":"float"})"},
        {"double", [](OrderedDataCursor& c) { c.addUsageFloat("k", 0.001); },
         R"({"type":"usage","usage":"k","value":"1.0e-3","value_type":"float"})"},
        {"nan",
         [](OrderedDataCursor& c) {
             c.addUsageFloat("k", std::numeric_limits<double>::quiet_NaN());
         },
         R"({"type":"usage","usage":"k","value":"NaN","value_type":"float"})"},
        {"-inf",
         [](OrderedDataCursor& c) {
             c.addUsageFloat("k", -std::numeric_limits<double>::infinity());
         },
         R"({"type":"usage","usage":"k","value":"-Infinity","value_type":"float"})"},
        {"bool", [](OrderedDataCursor& c) { c.addUsageBool("k", true); },
         R"({"type":"usage","usage":"k","value":true,"value_type":"bool"})"},
        {"escaped", [](OrderedDataCursor& c) { c.addUsageString("k", "a\"b"); },
         R"({"type":"usage","usage":"k","value":"a\"b","value_type":"string"})"},
    };
    // A fresh status per case keeps entries from one case out of the next.
    for (const Case& c : cases) {
        OwnedStatus status;
        status.setError(-1, kLocation);
        OrderedDataCursor cursor = beginTranslatorErrorData(kSwitchTranslator, status);
        c.append(cursor);
        EXPECT_EQ(std::string(status.json),
                  "{" + kLocationJson + "," + translatorJson(c.entry) + "}")
            << c.name;
    }
}

TEST(ErrorDetailsTest, SecondBeginWithSameTranslatorAppendsToSameArray) {
    OwnedStatus status;
    status.setError(-1, kLocation);
    beginTranslatorErrorData(kSwitchTranslator, status).addUsageInt32("a", 1);
    // The second begin finds the existing ordered_data array and appends to it, with no second
    // translator object.
    beginTranslatorErrorData(kSwitchTranslator, status).addUsageInt32("b", 2);
    EXPECT_EQ(
        std::string(status.json),
        "{" + kLocationJson + "," +
            translatorJson(R"({"type":"usage","usage":"a","value":1,"value_type":"int32_t"},)"
                           R"({"type":"usage","usage":"b","value":2,"value_type":"int32_t"})") +
            "}");
}

TEST(ErrorDetailsTest, OtherTranslatorAddsNothing) {
    OwnedStatus status;
    status.setError(-1, kLocation);
    // The first begin claims the status for another translator, so the later switch begin gets an
    // invalid cursor. Adds through that cursor are ignored rather than failing.
    beginTranslatorErrorData("pqlator_other", status);
    const std::string before = status.json;
    OrderedDataCursor cursor = beginTranslatorErrorData(kSwitchTranslator, status);
    EXPECT_FALSE(cursor.valid());
    cursor.addUsageInt32("lost", 1).addComment("lost too");
    EXPECT_EQ(before, status.json);
}

TEST(ErrorDetailsTest, CompletesPartialTranslatorInfo) {
    struct Case {
        const char* details;
        const char* expected;
    };
    // Missing translator_info is created in full, and an existing info object gets the three
    // members in front of its own member x. An existing ordered_data array gets the entry appended
    // after its elements, and no is_debug or version is added in that case.
    const std::vector<Case> cases{
        {R"({"translator":"pqlator_kzSwitch"})",
         R"({"translator":"pqlator_kzSwitch","translator_info":{"is_debug":"0","version":1,)"
         R"("ordered_data":[{"type":"comment","comment":"c"}]}})"},
        {R"({"translator":"pqlator_kzSwitch","translator_info":{"x":1}})",
         R"({"translator":"pqlator_kzSwitch","translator_info":{"is_debug":"0","version":1,)"
         R"("ordered_data":[{"type":"comment","comment":"c"}],"x":1}})"},
        {R"({"translator":"pqlator_kzSwitch","translator_info":{"ordered_data":[1]}})",
         R"({"translator":"pqlator_kzSwitch","translator_info":{"ordered_data":[1,)"
         R"({"type":"comment","comment":"c"}]}})"},
    };
    for (const Case& c : cases) {
        OwnedStatus status;
        status.setJson(c.details);
        beginTranslatorErrorData(kSwitchTranslator, status).addComment("c");
        EXPECT_STREQ(status.json, c.expected) << c.details;
    }
}

TEST(ErrorDetailsTest, ManyEntriesGrowTheBuffer) {
    OwnedStatus status;
    status.setError(-1, kLocation);
    OrderedDataCursor cursor = beginTranslatorErrorData(kSwitchTranslator, status);
    // One hundred entries outgrow the starting buffer, and the cursor stays valid across each
    // reallocation.
    for (int i = 0; i < 100; ++i) {
        cursor.addUsageInt32("kUsageTypeRequestedValue", i);
    }
    EXPECT_TRUE(cursor.valid());
    EXPECT_GE(status.capacity, 4096u);
    const std::string text = status.json;
    EXPECT_NE(text.find(R"("value":99,"value_type":"int32_t"}]}})"), std::string::npos);
    // The last byte of the grown buffer still holds the 'J' sentinel, so the status text stays in
    // JsonText buffer form.
    EXPECT_EQ(status.json[status.capacity - 1], 'J');
}

TEST(ErrorDetailsTest, EngineeringFormat) {
    struct Case {
        double value;
        int precision;
        const char* text;
    };
    // The mantissa is kept below 1000 with a power-of-three exponent, for example 1234.5 as
    // 1.234500e3 and 0.5 as 500.0e-3. With precision 2, 999.9999 rounds to 1000.00 while keeping
    // exponent zero.
    const std::vector<Case> cases{
        {1234.5, 6, "1.234500e3"},
        {0.5, 6, "500.0e-3"},
        {1000, 6, "1.0e3"},
        {5, 6, "5.0"},
        {0, 6, "0.0"},
        {-0.002, 6, "-2.0e-3"},
        {1, 6, "1.0"},
        {999.9999, 2, "1000.00"},
        {1e-12, 6, "1.000000e-12"},
        {2.5e9, 6, "2.500000e9"},
        {std::numeric_limits<double>::infinity(), 6, "Infinity"},
    };
    for (const Case& c : cases) {
        char buffer[100];
        formatEngineeringNumber(buffer, sizeof buffer, c.precision, c.value);
        EXPECT_STREQ(buffer, c.text) << c.value;
    }
}

TEST(ErrorDetailsTest, EngineeringFormatTruncatesToBuffer) {
    char buffer[4];
    // A 4-byte buffer holds three characters and the NUL, so 1.234500e3 is cut to 1.2.
    formatEngineeringNumber(buffer, sizeof buffer, 6, 1234.5);
    EXPECT_STREQ(buffer, "1.2");
}

TEST(ErrorBuilderTest, RaisesWithTranslatorData) {
    // The return inside the catch means FAIL is reached only when raise does not throw.
    try {
        ErrorBuilder error(-1074069416, kLocation);
        error.data().addUsageString("kUsageTypeTopology", "x");
        error.raise();
    } catch (const Exception& caught) {
        EXPECT_EQ(caught.status().code, -1074069416);
        EXPECT_EQ(std::string(caught.what()),
                  "{" + kLocationJson + "," +
                      translatorJson(R"({"type":"usage","usage":"kUsageTypeTopology",)"
                                     R"("value":"x","value_type":"string"})") +
                      "}");
        return;
    }
    FAIL() << "no exception";
}

}  // namespace
}  // namespace kzerr
