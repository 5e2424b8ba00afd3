// Finding translators by name: the registry, the cache of a session, the translator-manager
// library when it is absent (this program's loader path does not reach the stand-in), and the
// description calls through a session.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestTranslators.h"
#include "kzxlator/Registry.h"
#include "kzxlator/Session.h"
#include "kzxlator/Xlator.h"
#include "support/OwnedStatus.h"
#include "support/RaisedError.h"

namespace {

using kztest::debugMember;
using kztest::OwnedStatus;
using kztest::translatorCalls;
using kzxlator::Session;
using kzxlator::SessionPtr;
using Calls = std::vector<std::string>;

// Error codes the session reports: -52005 as the invalid-parameter error, -52006 when a translator
// or description is not found.
constexpr int32_t kInvalidParameter = -52005;
constexpr int32_t kResourceNotFound = -52006;

class SessionTest : public ::testing::Test {
protected:
    // translatorCalls is one log shared by every test in the program. It is cleared before the
    // session is created, so it holds only this test's calls.
    void SetUp() override {
        translatorCalls().clear();
        session_.reset(Session::create(err_));
        ASSERT_NE(nullptr, session_) << err_.text();
    }

    OwnedStatus err_;
    SessionPtr session_;
};

TEST_F(SessionTest, BuildsEachTranslatorOnceAndDestroysThemInOrderOfFirstUse) {
    kzxlator::xlator* first = session_->getXlator("test_xlator", err_);
    ASSERT_NE(nullptr, first) << err_.text();
    EXPECT_NE(nullptr, session_->getXlator("test_failing_static", err_));
    // A repeated lookup returns the cached translator without a new "create" line. Destruction
    // later runs in order of first use, not in reverse.
    EXPECT_EQ(first, session_->getXlator("test_xlator", err_));
    EXPECT_EQ(0, err_.code) << err_.text();
    EXPECT_EQ((Calls{"create test_xlator", "create test_failing_static"}), translatorCalls());

    session_.reset();
    EXPECT_EQ((Calls{"create test_xlator", "create test_failing_static", "destroy test_xlator",
                     "destroy test_failing_static"}),
              translatorCalls());
}

TEST_F(SessionTest, FirstRegistrationOfANameWinsUntilItIsRemoved) {
    // The first registration is held in a unique_ptr so it can be destroyed in the middle of the
    // test, while the second stays alive to the end.
    auto first = std::make_unique<kzxlator::XlatorRegistrar>(
        "test_twice", R"({"static":"echo","label":"first"})", &kztest::makeTestTranslator);
    const kzxlator::XlatorRegistrar second("test_twice", R"({"static":"echo","label":"second"})",
                                           &kztest::makeTestTranslator);
    // Returns the description on success and the status text otherwise, so a failed lookup shows
    // up in the comparison instead of dereferencing null.
    const auto describe = [](Session& session, kzerr::Status& err) {
        kzxlator::AllocatedText text(session.getStaticDesc(-1, "test_twice", 0,
                                                           &kzxlator::allocateText, nullptr, err));
        return text ? std::string(text.get()) : std::string(err.text());
    };
    // "first -1" is the registration's label followed by the code passed in, as staticDescription
    // builds it.
    EXPECT_EQ("first -1", describe(*session_, err_));

    first.reset();
    // session_ already built test_twice from the first registration and caches it. A new session
    // is needed to see which registration is found now.
    const SessionPtr later(Session::create(err_));
    EXPECT_EQ("second -1", describe(*later, err_));
}

TEST_F(SessionTest, FactoryWithoutTranslatorFailsAndIsAskedAgainOnTheNextLookup) {
    const kzxlator::XlatorRegistrar failing("test_factory_fails", R"({"factory":"fail"})",
                                            &kztest::makeTestTranslator);
    const kzxlator::XlatorRegistrar empty("test_factory_empty", R"({"factory":"empty"})",
                                          &kztest::makeTestTranslator);
    struct Case {
        const char* name;
        int32_t code;
    };
    // A factory that fails gives kTranslatorFailure. A factory that returns null without an error
    // gives -52006. Neither result is cached, so both lookups of each name call the factory again,
    // which makes four "create" lines.
    for (const Case& c : {Case{"test_factory_fails", kztest::kTranslatorFailure},
                          Case{"test_factory_empty", kResourceNotFound}}) {
        for (int lookup = 0; lookup < 2; ++lookup) {
            OwnedStatus err;
            EXPECT_EQ(nullptr, session_->getXlator(c.name, err));
            EXPECT_EQ(c.code, err.code) << c.name;
        }
    }
    EXPECT_EQ((Calls{"create test_factory_fails", "create test_factory_fails",
                     "create test_factory_empty", "create test_factory_empty"}),
              translatorCalls());
}

TEST_F(SessionTest, UnknownNameFailsWithTheLoadErrorOfTheAbsentManagerLibrary) {
    // A name missing from the registry goes to the manager library. Here that library cannot be
    // loaded, so the error is -52005 and its kzdynlib_debug member holds the path.
    EXPECT_EQ(nullptr, session_->getXlator("test_unknown", err_));
    ASSERT_EQ(kInvalidParameter, err_.code);
    const char* loader = kzerr::JsonText::findMember(err_.text(), "kzdynlib_debug");
    EXPECT_EQ("failed to kzdynlib_load library", kztest::stringMember(loader, "debug"));
    EXPECT_EQ("libkzxlator.so.1", kztest::stringMember(loader, "path"));

    // The session does not try the library again: another name gets the same error.
    OwnedStatus second;
    EXPECT_EQ(nullptr, session_->getXlator("test_other_unknown", second));
    EXPECT_EQ(err_.code, second.code);
    EXPECT_EQ(std::string(err_.text()), second.text());

    // A registered name is still found.
    OwnedStatus clean;
    EXPECT_NE(nullptr, session_->getXlator("test_xlator", clean)) << clean.text();
}

TEST_F(SessionTest, StatusHoldingAnErrorFindsNothing) {
    // A status that already holds an error makes create and each lookup return nullptr before any
    // translator runs. The code -1 is kept, not overwritten.
    OwnedStatus failed(-1);
    EXPECT_EQ(nullptr, Session::create(failed));
    EXPECT_EQ(nullptr, session_->getXlator("test_xlator", failed));
    EXPECT_EQ(nullptr, session_->getStaticDesc(-7, "test_xlator", 0, &kzxlator::allocateText,
                                               nullptr, failed));
    EXPECT_EQ(nullptr, session_->getDynamicDesc(R"({"translator":"test_xlator"})", 0, "json1",
                                                &kzxlator::allocateText, nullptr, failed));
    EXPECT_EQ(-1, failed.code);
    EXPECT_TRUE(translatorCalls().empty());
}

TEST_F(SessionTest, DescriptionsComeFromTheNamedTranslator) {
    kzxlator::AllocatedText staticText(session_->getStaticDesc(
        -7, "test_xlator", 0, &kzxlator::allocateText, nullptr, err_));
    ASSERT_TRUE(staticText) << err_.text();
    EXPECT_STREQ("static -7", staticText.get());

    // The dynamic description's translator is the one the details name.
    kzxlator::AllocatedText dynamicText(session_->getDynamicDesc(
        R"({"translator":"test_xlator","json1":{"dynamic":[]}})", 0, "json1",
        &kzxlator::allocateText, nullptr, err_));
    ASSERT_TRUE(dynamicText) << err_.text();
    EXPECT_STREQ(R"({"dynamic":[]})", dynamicText.get());
    // The static call is logged with its code, and the dynamic call goes to the translator named
    // in the details. Both reuse the one translator created first.
    EXPECT_EQ((Calls{"create test_xlator", "static test_xlator -7", "dynamic test_xlator"}),
              translatorCalls());
}

TEST_F(SessionTest, DetailsWithoutTranslatorNameHaveNoDynamicDescription) {
    // The details fail when the "translator" member is missing, empty or not a string. Each case
    // gives -52006, echoes the details back in "json", and creates no translator.
    for (const char* json : {R"({"code":-7})", R"({"translator":""})", R"({"translator":7})"}) {
        OwnedStatus err;
        EXPECT_EQ(nullptr, session_->getDynamicDesc(json, 0, "json1", &kzxlator::allocateText,
                                                    nullptr, err));
        EXPECT_EQ(kResourceNotFound, err.code) << json;
        EXPECT_EQ("could not find translator key in json", debugMember(err, "debug")) << json;
        EXPECT_EQ(json, debugMember(err, "json"));
    }
    EXPECT_TRUE(translatorCalls().empty());
}

TEST_F(SessionTest, TranslatorWithoutADescriptionFunction) {
    struct Case {
        const char* name;
        bool dynamic;
        const char* debug;
    };
    const Case cases[] = {
        {"test_without_static", false, "xlator doesn't support getStaticDesc"},
        {"test_without_dynamic", true, "xlator doesn't support getDynamicDesc"},
    };
    for (const Case& c : cases) {
        OwnedStatus err;
        const std::string json = std::string(R"({"translator":")") + c.name + "\"}";
        // A translator registered with "none" has a null function for that description. The
        // session reports it as not found, with the translator's name and component, instead of
        // calling it.
        char* text = c.dynamic ? session_->getDynamicDesc(json.c_str(), 0, "json1",
                                                          &kzxlator::allocateText, nullptr, err)
                               : session_->getStaticDesc(-7, c.name, 0, &kzxlator::allocateText,
                                                         nullptr, err);
        EXPECT_EQ(nullptr, text);
        EXPECT_EQ(kResourceNotFound, err.code) << c.name;
        EXPECT_EQ(c.debug, debugMember(err, "debug"));
        EXPECT_EQ(c.name, debugMember(err, "xlatorName"));
        EXPECT_EQ("kzswitchHX6", kztest::stringMember(err.text(), "component"));
        EXPECT_EQ("kzvolderr_resourceNotFound", kztest::stringMember(err.text(), "error_constant"));
    }
}

TEST(TextAllocator, FreesAllocatesAndRespectsTheStatus) {
    // allocateText behaves like realloc: a null block with a size allocates, and size 0 frees the
    // block and returns null. A null status is allowed, but a status that already holds an error
    // blocks allocation.
    EXPECT_EQ(nullptr, kzxlator::allocateText(nullptr, 0, nullptr, nullptr));

    OwnedStatus failed(-1);
    EXPECT_EQ(nullptr, kzxlator::allocateText(nullptr, 16, nullptr, &failed));
    EXPECT_EQ(-1, failed.code);

    OwnedStatus clean;
    void* block = kzxlator::allocateText(nullptr, 16, nullptr, &clean);
    ASSERT_NE(nullptr, block);
    // Growing the block from 16 to 4096 bytes can move it, so the returned pointer replaces the
    // old one.
    block = kzxlator::allocateText(block, 4096, nullptr, nullptr);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(nullptr, kzxlator::allocateText(block, 0, nullptr, nullptr));
    EXPECT_EQ(0, clean.code);
}

}  // namespace
