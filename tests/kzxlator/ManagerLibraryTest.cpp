// Translators of the translator-manager library, played by the stand-in that this program's
// loader path reaches: the order of its calls, its failures, and a translation through it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kzxlator/Registry.h"
#include "kzxlator/Session.h"
#include "kzxlator/TranslateStatus.h"
#include "kzxlator/TranslationFlags.h"
#include "support/OwnedStatus.h"
#include "support/RaisedError.h"
#include "support/RelocationFile.h"

namespace {

using kztest::OwnedStatus;
using kzxlator::Session;
using kzxlator::SessionPtr;
using Lines = std::vector<std::string>;

// Each test points the library's call log at a file in its own temporary folder and lists the
// names the manager accepts. KZXLATOR_STANDIN_FAIL is cleared so that a failure one test asks for
// cannot carry into the next.
class ManagerLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("KZXLATOR_STANDIN_LOG", log_.c_str(), 1);
        ::setenv("KZXLATOR_STANDIN_NAMES", "mgr_a,mgr_b", 1);
        ::unsetenv("KZXLATOR_STANDIN_FAIL");
    }

    // Removing the variables keeps them from reaching tests outside this fixture.
    void TearDown() override {
        ::unsetenv("KZXLATOR_STANDIN_LOG");
        ::unsetenv("KZXLATOR_STANDIN_NAMES");
        ::unsetenv("KZXLATOR_STANDIN_FAIL");
    }

    // The log is read one entry per line. A missing file gives an empty list, which is what a test
    // expects when the library was never loaded.
    Lines calls() const {
        std::ifstream file(log_);
        Lines lines;
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // RTLD_NOLOAD returns a handle only when the library is already mapped, and it never loads the
    // library. The reference that call takes is dropped at once, so the check itself cannot keep
    // the library loaded.
    static bool libraryLoaded() {
        void* handle = dlopen("libkzxlator.so.1", RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr) {
            dlclose(handle);
        }
        return handle != nullptr;
    }

    kztest::TemporaryFolder folder_;
    // This initialiser uses folder_, so folder_ must stay declared above log_, because members are
    // initialised in declaration order.
    std::string log_ = folder_.file("calls");
};

TEST_F(ManagerLibraryTest, TranslatorsGoBackBeforeTheManagerSessionAndTheLibrary) {
    OwnedStatus err;
    SessionPtr holder(Session::create(err));
    ASSERT_NE(nullptr, holder) << err.text();
    kzxlator::xlator* a = holder->getXlator("mgr_a", err);
    ASSERT_NE(nullptr, a) << err.text();
    EXPECT_NE(nullptr, holder->getXlator("mgr_b", err)) << err.text();
    // A second lookup of mgr_a returns the cached pointer and writes no new createXlator line to
    // the log.
    EXPECT_EQ(a, holder->getXlator("mgr_a", err));
    EXPECT_TRUE(libraryLoaded());
    EXPECT_EQ((Lines{"load", "createSession", "createXlator mgr_a", "createXlator mgr_b"}),
              calls());

    // Ending the session destroys the translators in creation order, then the manager session,
    // then unloads the library. After that the library is no longer mapped.
    holder.reset();
    EXPECT_EQ((Lines{"load", "createSession", "createXlator mgr_a", "createXlator mgr_b",
                     "destroyXlator mgr_a", "destroyXlator mgr_b", "destroySession", "unload"}),
              calls());
    EXPECT_FALSE(libraryLoaded());
}

TEST_F(ManagerLibraryTest, RegisteredTranslatorNeverLoadsTheLibrary) {
    // The registered factory is found before the manager library is tried. An empty log therefore
    // shows the library was never loaded. The record's function pointers are null, since only the
    // returned pointer is checked.
    const kzxlator::XlatorRegistrar local(
        "mgr_a", "{}", [](const char*, const char*, kzerr::Status&) -> kzxlator::xlator* {
            static kzxlator::xlator record = {sizeof(kzxlator::xlator), nullptr, nullptr, nullptr};
            return &record;
        });
    OwnedStatus err;
    SessionPtr session(Session::create(err));
    EXPECT_NE(nullptr, session->getXlator("mgr_a", err)) << err.text();
    session.reset();
    EXPECT_TRUE(calls().empty());
}

TEST_F(ManagerLibraryTest, FailedManagerSessionIsRememberedForTheSession) {
    ::setenv("KZXLATOR_STANDIN_FAIL", "createSession", 1);
    OwnedStatus err;
    SessionPtr session(Session::create(err));
    EXPECT_EQ(nullptr, session->getXlator("mgr_a", err));
    EXPECT_EQ(-52008, err.code);
    EXPECT_EQ("createSession failed on demand",
              kztest::stringMember(kzerr::JsonText::findMember(err.text(), "standin_debug"),
                                   "debug"));
    // No manager session to end; the library is unloaded at once.
    EXPECT_EQ((Lines{"load", "createSession", "unload"}), calls());
    EXPECT_FALSE(libraryLoaded());

    ::unsetenv("KZXLATOR_STANDIN_FAIL");
    // Clearing the failure does not help. The session keeps its first error and answers mgr_b with
    // the same code and text without loading again, as the unchanged log confirms.
    OwnedStatus second;
    EXPECT_EQ(nullptr, session->getXlator("mgr_b", second));
    EXPECT_EQ(err.code, second.code);
    EXPECT_STREQ(err.text(), second.text());
    session.reset();
    EXPECT_EQ((Lines{"load", "createSession", "unload"}), calls());
}

TEST_F(ManagerLibraryTest, TranslatorThatTheManagerCannotMakeFailsWithItsStatus) {
    struct Case {
        const char* fail;
        const char* name;
        int32_t code;
    };
    // A name fails in one of two ways: the manager's createXlator fails on demand (-52008), or the
    // name is missing from KZXLATOR_STANDIN_NAMES (-52006). In both cases the standin_debug member
    // names the translator that was asked for.
    const Case cases[] = {{"createXlator", "mgr_a", -52008}, {"", "mgr_unknown", -52006}};
    for (const Case& c : cases) {
        ::setenv("KZXLATOR_STANDIN_FAIL", c.fail, 1);
        // Each case builds a whole new session, so the log is deleted first and the comparison
        // below sees only this case's calls.
        std::remove(log_.c_str());
        OwnedStatus err;
        SessionPtr session(Session::create(err));
        EXPECT_EQ(nullptr, session->getXlator(c.name, err));
        EXPECT_EQ(c.code, err.code) << err.text();
        EXPECT_EQ(c.name, kztest::stringMember(
                              kzerr::JsonText::findMember(err.text(), "standin_debug"), "name"));

        // The library stays open for other names, and nothing is cached for this one.
        ::unsetenv("KZXLATOR_STANDIN_FAIL");
        OwnedStatus later;
        EXPECT_NE(nullptr, session->getXlator("mgr_b", later)) << later.text();
        session.reset();
        // The failed createXlator line has no matching destroyXlator, because no translator was
        // made. mgr_b is created and destroyed normally afterwards.
        EXPECT_EQ((Lines{"load", "createSession", std::string("createXlator ") + c.name,
                         "createXlator mgr_b", "destroyXlator mgr_b", "destroySession",
                         "unload"}),
                  calls());
    }
}

TEST_F(ManagerLibraryTest, TranslationThroughTheManagersTranslator) {
    // No session is created here. The log still shows a manager session being set up for the call
    // and fully torn down before translateStatus returns.
    OwnedStatus status(-7);
    status.setJson(R"({"translator":"mgr_a"})");
    OwnedStatus err;
    kzhtl::err::String out;
    kzxlator::translateStatus(status, 0x103, kzxlator::kStaticDescription |
                                                 kzxlator::kDynamicDescription |
                                                 kzxlator::kNestedErrors,
                              out, err);
    EXPECT_EQ(0, err.code) << err.text();
    // The expected text reports language 3 for the argument 0x103. A blank line separates the
    // description from the "supplied by" line that names the translator.
    EXPECT_STREQ("mgr_a: code -7, language 3\n\nsupplied by: mgr_a", out.c_str());
    EXPECT_EQ((Lines{"load", "createSession", "createXlator mgr_a", "destroyXlator mgr_a",
                     "destroySession", "unload"}),
              calls());
}

}  // namespace
