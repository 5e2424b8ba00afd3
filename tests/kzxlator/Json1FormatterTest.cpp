// The raw text of a status and its nested errors, from the test translators' static
// descriptions and the json1 descriptions that the details carry in their member "json1".
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestTranslators.h"
#include "kzxlator/Json1.h"
#include "kzxlator/Registry.h"
#include "kzxlator/Session.h"
#include "kzxlator/TranslationFlags.h"
#include "support/OwnedStatus.h"
#include "support/RaisedError.h"

namespace {

using kztest::debugMember;
using kztest::OwnedStatus;
using kztest::translatorCalls;

constexpr uint32_t S = kzxlator::kStaticDescription;
constexpr uint32_t D = kzxlator::kDynamicDescription;
constexpr uint32_t G = kzxlator::kDebugItems;
constexpr uint32_t N = kzxlator::kNestedErrors;

// Static "static -7"; dynamic items (K1, V1), (K2, [a, b]) and the elaboration E; debug item
// (file, x.cpp).
constexpr char kItems[] = R"({"translator":"test_xlator","json1":{
    "dynamic":[{"type":"usage","key":"K1","value":"V1"},
               {"type":"usage","key":"K2","value":["a","b"]},
               {"type":"elaboration","value":"E"}],
    "debug":[{"type":"usage","key":"file","value":"x.cpp"}]}})";

// Two nested levels below the status, the first with one of its own.
constexpr char kNested[] = R"({"translator":"test_xlator",
    "json1":{"dynamic":[{"type":"usage","key":"K","value":"V"}]},
    "nested_error":[
      {"code":-8,"translator":"test_xlator",
       "json1":{"dynamic":[{"type":"usage","key":"K8","value":"V8"}],
                "debug":[{"type":"usage","key":"line","value":"8"}]},
       "nested_error":{"code":-9,"translator":"test_xlator"}},
      {"code":-10,"translator":"test_xlator"}]})";

class Json1FormatterTest : public ::testing::Test {
protected:
    void SetUp() override {
        translatorCalls().clear();
        session_.reset(kzxlator::Session::create(err_));
        ASSERT_NE(nullptr, session_) << err_.text();
    }

    std::string render(const char* details, uint32_t flags, kzerr::Status& err,
                       int32_t code = -7) {
        OwnedStatus status(code);
        status.setJson(details);
        kzhtl::err::String out;
        kzxlator::json1::translateErrStatusToRawText(session_.get(), status, 0, flags, &out, err);
        return out.c_str();
    }

    OwnedStatus err_;
    kzxlator::SessionPtr session_;
};

TEST_F(Json1FormatterTest, LevelsAndTheirParts) {
    struct Case {
        const char* details;
        uint32_t flags;
        const char* text;
    };
    const Case cases[] = {
        {kItems, S, "static -7"},
        {kItems, S | D, "static -7\n\nK1: V1\nK2: a, bE"},
        {kItems, D, "K1: V1\nK2: a, bE"},
        {kItems, S | D | G, "static -7\n\nK1: V1\nK2: a, bE\n\nfile: x.cpp"},
        {kItems, S | G, "static -7\n\nfile: x.cpp"},
        {kItems, N, ""},
        // Nested levels: a blank line before each, three spaces of indent per depth, also on
        // their blank lines.
        {kNested, S | D | N,
         "static -7\n\nK: V\n\n   static -8\n   \n   K8: V8\n\n      static -9\n\n   static -10"},
        {kNested, S | D, "static -7\n\nK: V"},
        // Nested levels always have static and dynamic parts, and debug items when the status
        // asked for them.
        {kNested, S | G | N,
         "static -7\n\n   static -8\n   \n   K8: V8\n   \n   line: 8\n\n      static -9\n\n"
         "   static -10"},
        {kNested, N, "   static -8\n   \n   K8: V8\n\n      static -9\n\n   static -10"},
        // Item types: "elaboration" has no affixes, every other type the default row.
        {R"({"translator":"test_xlator","json1":{"dynamic":[
              {"type":"usage","key":"A","value":"1"},{"type":"empty"},
              {"type":"usage","key":"","value":"v"},{"type":"elaboration","key":"k"},
              {"type":"usage","key":"list","value":[]},{"key":"untyped","value":["x"]}]}})",
         D, "A: 1\n\nvk\nlist: \nuntyped: x"},
        {R"({"translator":"test_xlator","json1":{"dynamic":[
              {"type":"usage","key":"esc\"aped\u00e9","value":["tab\there","\u0041"]}]}})",
         D, "esc\"aped\xC3\xA9: tab\there, A"},
        // A NUL cannot stand in the text: it is shown as its escape, and the other items stay.
        // An escaped backslash before "u0000" is no NUL.
        {R"({"translator":"test_xlator","json1":{"dynamic":[
              {"type":"usage","key":"K\u0000","value":["a\u0000b","\\u0041"]},
              {"type":"usage","key":"next","value":"\u0000"}]}})",
         D, "K\\u0000: a\\u0000b, \\u0041\nnext: \\u0000"},
        // A "dynamic" member that is no array has no items; details without "json1" get no
        // dynamic description from the test translator.
        {R"({"translator":"test_xlator","json1":{"dynamic":{"type":"usage"}}})", S | D,
         "static -7"},
        {R"({"translator":"test_xlator"})", S | D | G | N, "static -7"},
    };
    for (const Case& c : cases) {
        OwnedStatus err;
        EXPECT_EQ(c.text, render(c.details, c.flags, err)) << c.details << "\nflags " << c.flags;
        EXPECT_EQ(0, err.code) << err.text();
    }
}

TEST_F(Json1FormatterTest, NestedCodesAreReadAsStatusCodes) {
    struct Case {
        const char* code;
        const char* text;
    };
    const Case cases[] = {
        {R"("code":3220848641)", "static -1074118655"},  // 0xBFFA4001 as an unsigned number
        {R"("code":-1074118655)", "static -1074118655"},
        {R"("code":4294967297)", "static 1"},  // only the low 32 bits count
        {R"("code":-8.9)", "static -8"},
        {R"("code":"-8")", "static 0"},
        {R"("code":1e30)", "static 0"},
        {R"("other":-8)", "static 0"},
    };
    for (const Case& c : cases) {
        const std::string details =
            std::string(R"({"translator":"test_xlator","nested_error":{"translator":"test_xlator",)") +
            c.code + "}}";
        OwnedStatus err;
        EXPECT_EQ(std::string("static -7\n\n   ") + c.text, render(details.c_str(), S | N, err))
            << c.code;
        EXPECT_EQ(0, err.code) << err.text();
    }
}

TEST_F(Json1FormatterTest, DefaultTranslatorIsNeverAskedForADynamicDescription) {
    const kzxlator::XlatorRegistrar fallback("kzxlator_default",
                                             R"({"static":"echo","dynamic":"details"})",
                                             &kztest::makeTestTranslator);
    for (const char* details :
         {R"({"translator":"kzxlator_default","json1":{"dynamic":[{"key":"K","value":"V"}]}})",
          R"({"json1":{"dynamic":[{"key":"K","value":"V"}]}})", R"({"translator":""})"}) {
        EXPECT_EQ("static -7", render(details, S | D | G, err_)) << details;
        EXPECT_EQ(0, err_.code) << err_.text();
    }
    EXPECT_EQ((std::vector<std::string>{"create kzxlator_default",
                                        "static kzxlator_default -7",
                                        "static kzxlator_default -7",
                                        "static kzxlator_default -7"}),
              translatorCalls());
}

TEST_F(Json1FormatterTest, InvalidDetailsAndItems) {
    struct Case {
        const char* details;
        const char* member;  // of "kzxlator_debug"
        const char* message;
        const char* typeMember;
        const char* type;
        const char* textBefore;  // rendered before the failure
    };
    const Case cases[] = {
        {R"({"translator":"test_xlator","nested_error":"text"})",
         "translateErrStatusToFormattedText", "nested_error contains invalid json type",
         "jsonz_type", "4", "static -7"},
        {R"({"translator":"test_xlator","nested_error":[{"translator":"test_xlator","code":-8},3]})",
         "translateErrStatusToFormattedText",
         "nested_error contains invalid json type on one of the element", "invalid json_type",
         "3", "static -7\n\n   static -8"},
        {R"({"translator":"test_xlator","json1":{"dynamic":[{"key":"K","value":"V"},
              {"key":"N","value":3}]}})",
         "formatDynamicReportItems", "json1 dynamic object invalid. value can only be string",
         "value type", "3", ""},
        {R"({"translator":"test_xlator","json1":{"dynamic":[{"key":"K","value":["a",null]}]}})",
         "formatDynamicReportItems", "json1 dynamic object invalid. value can only be string",
         "value type", "1", ""},
        {R"({"translator":"test_xlator","json1":{"debug":["text"]}})", "formatDynamicReportItems",
         "json1 dynamic object invalid. each array item must be an object",
         "json1DynamicObjectBegin", R"(["text"])", ""},
    };
    for (const Case& c : cases) {
        OwnedStatus err;
        EXPECT_EQ(c.textBefore, render(c.details, S | D | G | N, err)) << c.details;
        EXPECT_EQ(-52005, err.code) << c.details;
        EXPECT_EQ(c.message, debugMember(err, c.member)) << err.text();
        EXPECT_EQ(c.type, debugMember(err, c.typeMember)) << err.text();
        EXPECT_EQ("kzswitchHX6", kztest::stringMember(err.text(), "component"));
    }
}

// A translator that throws is a fault of its own: it ends as a status, never as an exception
// through the formatter.
TEST_F(Json1FormatterTest, ATranslatorThatThrowsEndsAsASoftwareFault) {
    OwnedStatus err;
    EXPECT_NO_THROW(render(R"({"translator":"test_throwing_static"})", S | D, err));
    EXPECT_EQ(-52003, err.code) << err.text();
}

TEST_F(Json1FormatterTest, NothingForCodeZeroOrAnEarlierError) {
    EXPECT_EQ("", render(kItems, S | D | G | N, err_, 0));
    EXPECT_EQ(0, err_.code);
    EXPECT_TRUE(translatorCalls().empty());

    err_.code = -1;
    EXPECT_EQ("", render(kItems, S | D | G | N, err_));
    EXPECT_EQ(-1, err_.code);
    EXPECT_TRUE(translatorCalls().empty());
}

}  // namespace
