// Translating a status: the retries without nested errors and with the static description
// alone, the code-only record answered by the default translator, and what the caller gets
// when nothing can describe the status (the translator-manager library is absent here).
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestTranslators.h"
#include "errors/Exception.h"
#include "kzxlator/Registry.h"
#include "kzxlator/TranslateStatus.h"
#include "kzxlator/TranslationFlags.h"
#include "support/OwnedStatus.h"
#include "support/RaisedError.h"

namespace {

using kztest::OwnedStatus;
using kztest::translatorCalls;
using Calls = std::vector<std::string>;

// Short names so that each case below reads as a combination such as S | D | N for the flags
// argument of translateStatus.
constexpr uint32_t S = kzxlator::kStaticDescription;
constexpr uint32_t D = kzxlator::kDynamicDescription;
constexpr uint32_t N = kzxlator::kNestedErrors;

// The status's own translator, test_xlator, can describe it, and json1 gives its dynamic answer,
// later shown as "K: V"; only the nested error fails, because test_failing_static cannot give a
// static description of code -8.
constexpr char kNestedFails[] = R"({"translator":"test_xlator",
    "json1":{"dynamic":[{"type":"usage","key":"K","value":"V"}]},
    "nested_error":{"code":-8,"translator":"test_failing_static"}})";
// This translator describes codes but fails every dynamic description, so only a static-only
// attempt can succeed.
constexpr char kDynamicFails[] = R"({"translator":"test_failing_dynamic"})";
// This translator fails every static description, so no translator named in these details can
// describe the status.
constexpr char kStaticFails[] = R"({"translator":"test_failing_static"})";

class TranslateStatusTest : public ::testing::Test {
protected:
    // translatorCalls() is shared by the whole program, so it is cleared to keep the calls of
    // earlier tests out of each expected list.
    void SetUp() override { translatorCalls().clear(); }

    // Translates a status of code -7 with these details into out.
    void translate(const char* details, uint32_t flags, kzhtl::err::String& out,
                   kzerr::Status& err, int32_t code = -7) {
        // The default -7 matches the "-7" in the expected call lines; passing 0 instead tests the
        // case where nothing is translated.
        OwnedStatus status(code);
        status.setJson(details);
        // The 0 is the language argument, which LuaTranslationTest shows selects English.
        kzxlator::translateStatus(status, 0, flags, out, err);
    }
};

TEST_F(TranslateStatusTest, FailureIsRetriedWithoutNestedErrorsThenStaticOnly) {
    struct Case {
        const char* details;
        uint32_t flags;
        Calls calls;
        const char* text;
    };
    // First case: the full attempt fails on the nested -8. The retry without nested errors calls
    // only test_xlator and succeeds with its static text, a blank line and the dynamic item. Each
    // translator is created once and destroyed at the end, not per attempt. Second case: both the
    // full attempt and the retry fail in the dynamic step, and the static-only attempt succeeds.
    // Third case: N is not set, so the retry without nested errors is skipped and the static-only
    // attempt follows the first failure directly.
    const Case cases[] = {
        {kNestedFails, S | D | N,
         {"create test_xlator", "static test_xlator -7", "dynamic test_xlator",
          "create test_failing_static", "static test_failing_static -8",
          // without nested errors
          "static test_xlator -7", "dynamic test_xlator", "destroy test_xlator",
          "destroy test_failing_static"},
         "static -7\n\nK: V"},
        {kDynamicFails, S | D | N,
         {"create test_failing_dynamic", "static test_failing_dynamic -7",
          "dynamic test_failing_dynamic",
          // without nested errors
          "static test_failing_dynamic -7", "dynamic test_failing_dynamic",
          // static only
          "static test_failing_dynamic -7", "destroy test_failing_dynamic"},
         "static -7"},
        {kDynamicFails, S | D,
         {"create test_failing_dynamic", "static test_failing_dynamic -7",
          "dynamic test_failing_dynamic", "static test_failing_dynamic -7",
          "destroy test_failing_dynamic"},
         "static -7"},
    };
    for (const Case& c : cases) {
        // The loop runs several translations in one test, so the shared call list must be emptied
        // before each case.
        translatorCalls().clear();
        OwnedStatus err;
        // out starts non-empty to show that a successful translation replaces what it held; none
        // of the expected texts contain "replaced".
        kzhtl::err::String out("replaced", err);
        translate(c.details, c.flags, out, err);
        // The failures of the earlier attempts stay internal: err is still 0 once a later attempt
        // succeeds.
        EXPECT_EQ(0, err.code) << err.text();
        EXPECT_STREQ(c.text, out.c_str());
        EXPECT_EQ(c.calls, translatorCalls()) << c.details;
    }
}

TEST_F(TranslateStatusTest, CodeAloneIsAnsweredByTheDefaultTranslator) {
    // Registered only for this test's scope. Its label makes its echo "default -7", so it can be
    // told apart from the translators named in the details.
    const kzxlator::XlatorRegistrar fallback("kzxlator_default",
                                             R"({"static":"echo","label":"default"})",
                                             &kztest::makeTestTranslator);
    OwnedStatus err;
    kzhtl::err::String out;
    // All three attempts call test_failing_static for -7 and fail (full, without nested errors,
    // static only). Only then is kzxlator_default created to describe the code alone.
    translate(kStaticFails, S | D | N, out, err);
    EXPECT_EQ(0, err.code) << err.text();
    EXPECT_STREQ("default -7", out.c_str());
    EXPECT_EQ((Calls{"create test_failing_static", "static test_failing_static -7",
                     "static test_failing_static -7", "static test_failing_static -7",
                     "create kzxlator_default", "static kzxlator_default -7",
                     "destroy test_failing_static", "destroy kzxlator_default"}),
              translatorCalls());
}

TEST_F(TranslateStatusTest, UndescribableStatusLeavesTheFailureAfterWhatOutHeld) {
    // Without a default translator the code-only record needs the absent manager library.
    for (const char* held : {"", "Error -7 occurred."}) {
        OwnedStatus err;
        // out is given the held text before the call, so the expected value can show what happens
        // to earlier contents.
        kzhtl::err::String out(held, err);
        translate(kStaticFails, S | D | N, out, err);
        // The failure reported is that of the code-only record. Its text carries the
        // kzdynlib_debug member instead of a translator's details.
        EXPECT_EQ(-52005, err.code);
        EXPECT_NE(nullptr, kzerr::JsonText::findMember(err.text(), "kzdynlib_debug"))
            << err.text();
        // Non-empty held text is kept and followed by a blank line and the failure text; empty
        // held text gives the failure text alone, with no leading separator.
        const std::string expected =
            *held != '\0' ? std::string(held) + "\n\n" + err.text() : std::string(err.text());
        EXPECT_EQ(expected, out.c_str());
    }
}

TEST_F(TranslateStatusTest, WithoutStaticDescriptionThereIsNoStaticFallback) {
    OwnedStatus err;
    kzhtl::err::String out;
    // Without S, the retry without nested errors fails in the same dynamic step and no static-only
    // attempt follows. The translator's own failure code therefore reaches err, and its text
    // replaces out.
    translate(kDynamicFails, D | N, out, err);
    EXPECT_EQ(kztest::kTranslatorFailure, err.code);
    EXPECT_EQ(std::string(err.text()), out.c_str());
    EXPECT_EQ((Calls{"create test_failing_dynamic", "dynamic test_failing_dynamic",
                     "dynamic test_failing_dynamic", "destroy test_failing_dynamic"}),
              translatorCalls());
}

TEST_F(TranslateStatusTest, CodeZeroOrEarlierErrorLeavesEverythingAsItWas) {
    OwnedStatus warning(5);
    warning.setJson(R"({"warning":1})");
    kzhtl::err::String out("kept\n", warning);
    // The last argument 0 makes the status's code 0. out, the positive warning code 5 and its JSON
    // all stay as they were.
    translate(kNestedFails, S | D | N, out, warning, 0);
    EXPECT_STREQ("kept\n", out.c_str());
    EXPECT_EQ(5, warning.code);
    EXPECT_STREQ(R"({"warning":1})", warning.text());

    OwnedStatus failed(-3);
    failed.setJson(R"({"first":1})");
    // err already holds a failure (-3), so the -7 status is not translated and the first failure
    // is kept unchanged.
    translate(kNestedFails, S | D | N, out, failed);
    EXPECT_STREQ("kept\n", out.c_str());
    EXPECT_EQ(-3, failed.code);
    EXPECT_STREQ(R"({"first":1})", failed.text());
    // Neither call created a translator, so both checks happen before any translator is looked up.
    EXPECT_TRUE(translatorCalls().empty());
}

TEST_F(TranslateStatusTest, ThrowingFormReplacesTheTextOrRaisesTheFailure) {
    std::string out = "replaced";
    {
        OwnedStatus status(-7);
        status.setJson(R"({"translator":"test_xlator"})");
        // This overload has no err argument and replaces out on success. test_xlator's details
        // carry no json1, so only the static text appears, with no blank line and no dynamic part.
        kzxlator::translateStatus(status, 0, S | D | N, out);
        EXPECT_EQ("static -7", out);
    }

    OwnedStatus undescribable(-7);
    undescribable.setJson(kStaticFails);
    out.clear();
    // raisedBy captures what the call throws. out was cleared first, so it holds exactly the
    // raised JSON with no held-text prefix.
    const kztest::RaisedError error = kztest::raisedBy(
        [&] { kzxlator::translateStatus(undescribable, 0, S | D | N, out); });
    EXPECT_EQ(-52005, error.code);
    EXPECT_EQ(error.json, out);

    // Called while another exception unwinds the stack, it leaves the text and throws nothing.
    std::string unwinding;
    // Destructors are noexcept by default, so a throw from this translation would end the program
    // rather than fail the expectation.
    struct TranslatesOnUnwinding {
        const kzerr::Status& status;
        std::string& text;
        ~TranslatesOnUnwinding() { kzxlator::translateStatus(status, 0, S, text); }
    };
    const auto unwindThroughTranslation = [&] {
        TranslatesOnUnwinding guard{undescribable, unwinding};
        throw std::runtime_error("first");
    };
    // The runtime_error is what reaches EXPECT_THROW, and unwinding still receives the failure
    // text as it would have been raised.
    EXPECT_THROW(unwindThroughTranslation(), std::runtime_error);
    EXPECT_EQ(error.json, unwinding);
}

}  // namespace
