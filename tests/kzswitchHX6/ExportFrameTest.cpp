/*
 * Tests the frames that wrap a driver export's body. standardFrame finds the FrameSession
 * registered for a handle, locks the engine session and runs the body. A missing session, a failed
 * lock or an exception becomes a status code, which RecordingTranslator renders and
 * Ivi_SetErrorInfo records; the frame then unlocks. The fixture registers a French session for a
 * second simulated driver, and clears the translation log and the engine's call log before each
 * test so that each test reads only its own entries. languageFirstFrame, errorClearFrame,
 * bareFrame and ViSessionOwner's disposal are covered too.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "ivi/EngineFixture.h"
#include "kzswitchHX6/frame/ExportFrame.h"
#include "kzswitchHX6/frame/ViSessionOwner.h"
#include "miivi/session/Session.h"

namespace kzswitchhx6 {
namespace {

constexpr ViStatus kInvalidSession = static_cast<ViStatus>(0xBFFA1190u);
constexpr ViStatus kLockFailure = static_cast<ViStatus>(0xBFFA0011u);
constexpr ViStatus kEngineWarning = static_cast<ViStatus>(0x3FFA0007u);
constexpr int32_t kFrench = 1;

struct Translation {
    int32_t code;
    uint32_t langAde;
    std::string json;
};

// A function-local static keeps one log across every translator the frames create; it is cleared
// only by SetUp and by the exception test's loop.
std::vector<Translation>& translations() {
    static std::vector<Translation> all;
    return all;
}

// Renders "text of 0x..." and remembers what it was asked.
class RecordingTranslator : public miivi::PqlWrapper {
public:
    void translate(const kzerr::Status& status, uint32_t langAde, uint32_t /*flags*/,
                   kzhtl::err::String& out, kzerr::Status& err) override {
        // Logs the code, the language the frame chose and the status's text, which holds the JSON
        // details the tests search, before rendering the reply.
        translations().push_back({status.code, langAde, status.text()});
        out.assign(textOf(status.code).c_str(), err);
    }
    void unmap(int32_t* /*code*/) override {}

    // The text the tests expect in reports: a code of 37 renders "text of 0x00000025", at most 18
    // characters plus the terminator, well inside the 32-byte buffer.
    static std::string textOf(int32_t code) {
        char text[32];
        std::snprintf(text, sizeof text, "text of 0x%08X", static_cast<unsigned>(code));
        return text;
    }
};

class FrameSession : public miivi::Session {
public:
    FrameSession(ViSession vi, int32_t language)
        : Session(std::make_unique<miivi::IviWrapper>(vi), language, false) {}
};

// Fixes the session and translator types, so tests pass only a handle and a body.
template <typename Body>
ViStatus framed(ViSession vi, Body body) {
    return standardFrame<FrameSession, RecordingTranslator>(vi, body);
}

// The engine session `vi` and a second one, `registered`, with a driver session in French.
class ExportFrameTest : public ivitest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A second simulated session, registered with French, lets tests tell a found session's
        // language from the default used when no session is found.
        ASSERT_EQ(VI_SUCCESS, Ivi_SpecificDriverNew("kzSwitch", "Simulate=True", &registered));
        miivi::sessionRegistry<FrameSession>().insert(
            registered, std::make_shared<FrameSession>(registered, kFrench));
        // Cleared after the registration, so the engine calls made while creating the driver
        // session stay out of the call-order checks.
        translations().clear();
        ivistandin_clearCalls();
    }
    void TearDown() override {
        miivi::sessionRegistry<FrameSession>().erase(registered);
        EngineTest::TearDown();
    }

    // The logged engine calls' names, in order, for comparing whole call sequences.
    static std::vector<std::string> functions() {
        std::vector<std::string> names;
        for (const ivistandin::LoggedCall& call : ivistandin::calls()) {
            names.push_back(call.function);
        }
        return names;
    }

    ViSession registered = VI_NULL;
};

TEST_F(ExportFrameTest, AHandleWithoutDriverSessionIsReportedAgainstItUnderTheLock) {
    bool ran = false;
    // vi has no registered FrameSession, so the body never runs and the failure is reported
    // against vi itself, between the lock and the unlock.
    EXPECT_EQ(framed(vi, [&](FrameSession&) { ran = true; }), kInvalidSession);
    EXPECT_FALSE(ran);
    EXPECT_EQ(functions(), (std::vector<std::string>{"Ivi_LockSession", "Ivi_SetErrorInfo",
                                                     "Ivi_UnlockSession"}));
    const auto reports = ivistandin::callsOf("Ivi_SetErrorInfo");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].vi, vi);
    EXPECT_EQ(reports[0].primaryError, kInvalidSession);
    EXPECT_EQ(reports[0].value, RecordingTranslator::textOf(kInvalidSession));
    ASSERT_EQ(translations().size(), 1u);
    EXPECT_NE(translations()[0].json.find("ivierrors::ERR_INVALID_SESSION_HANDLE"),
              std::string::npos);
    // With no session found, the language is the one languageOf gives for VI_NULL.
    EXPECT_EQ(translations()[0].langAde,
              static_cast<uint32_t>(languageOf<FrameSession>(VI_NULL)));
}

TEST_F(ExportFrameTest, AFailedLockReturnsTheEnginesCodeRecordedWithoutSession) {
    // Only the next lock fails, with kLockFailure, before the frame can take the session.
    ASSERT_EQ(ivistandin_failNext("Ivi_LockSession", 1, kLockFailure), VI_SUCCESS);
    bool ran = false;
    EXPECT_EQ(framed(registered, [&](FrameSession&) { ran = true; }), kLockFailure);
    EXPECT_FALSE(ran);
    const auto reports = ivistandin::callsOf("Ivi_SetErrorInfo");
    ASSERT_EQ(reports.size(), 1u);
    // A failed lock reports against VI_NULL, and since nothing was locked no unlock follows.
    EXPECT_EQ(reports[0].vi, static_cast<ViSession>(VI_NULL));
    EXPECT_EQ(reports[0].primaryError, kLockFailure);
    EXPECT_TRUE(ivistandin::callsOf("Ivi_UnlockSession").empty());
    ASSERT_EQ(translations().size(), 1u);
    // The default language, not the session's.
    EXPECT_EQ(translations()[0].langAde,
              static_cast<uint32_t>(languageOf<FrameSession>(VI_NULL)));
}

TEST_F(ExportFrameTest, StandardExceptionsOfTheBodyGetTheDriversCodesWithTheirText) {
    struct Case {
        const char* name;
        void (*raise)();
        ViStatus code;
        const char* constant;
    };
    // Each case pairs an exception type with the status the frame must return and the error
    // constant its JSON details must name.
    const Case cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, static_cast<ViStatus>(0xBFFA0056u),
         "Errors::outOfMemoryError"},
        {"runtime_error", [] { throw std::runtime_error("broken rule"); },
         static_cast<ViStatus>(0xBFFA0000u), "Errors::internalSoftwareError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so index 0 is always this case's translation.
        translations().clear();
        ivistandin_clearCalls();
        EXPECT_EQ(framed(registered, [&](FrameSession&) { c.raise(); }), c.code);
        ASSERT_EQ(translations().size(), 1u);
        const Translation& seen = translations()[0];
        EXPECT_EQ(seen.code, c.code);
        EXPECT_EQ(seen.langAde, static_cast<uint32_t>(kFrench));
        EXPECT_NE(seen.json.find("\"std_exception_what\""), std::string::npos) << seen.json;
        EXPECT_NE(seen.json.find(c.constant), std::string::npos) << seen.json;
        EXPECT_NE(seen.json.find("\"kzswitchHX6\""), std::string::npos) << seen.json;
        EXPECT_EQ(functions(), (std::vector<std::string>{"Ivi_LockSession", "Ivi_SetErrorInfo",
                                                         "Ivi_UnlockSession"}));
    }
    // After the loop, the log holds only the last case, runtime_error, whose what() text must
    // reach the details.
    EXPECT_NE(translations()[0].json.find("broken rule"), std::string::npos);
}

TEST_F(ExportFrameTest, AWarningOfAnEngineCallIsRecordedButNotReturned) {
    // A positive status from an engine call inside the body is a warning rather than a failure.
    ASSERT_EQ(ivistandin_failNext("Ivi_InvalidateAllAttributes", 1, kEngineWarning), VI_SUCCESS);
    EXPECT_EQ(framed(registered,
                     [](FrameSession& session) {
                         session.getIviWrapper().InvalidateAllAttributes(0);
                     }),
              VI_SUCCESS);
    const auto reports = ivistandin::callsOf("Ivi_SetErrorInfo");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].primaryError, kEngineWarning);
    // The warning is recorded as it is, without translation, and the frame still returns
    // VI_SUCCESS.
    EXPECT_TRUE(translations().empty());
}

TEST_F(ExportFrameTest, AFailingUnlockLeavesTheResult) {
    // The body returns 0, then 37; each value must come back even though the unlock after it
    // fails.
    for (const ViStatus bodyResult : {0, 37}) {
        SCOPED_TRACE(bodyResult);
        ASSERT_EQ(ivistandin_failNext("Ivi_UnlockSession", 1, kLockFailure), VI_SUCCESS);
        EXPECT_EQ(framed(registered, [&](FrameSession&) { return bodyResult; }), bodyResult);
        ASSERT_EQ(ivistandin_failNext("Ivi_UnlockSession", 0, 0), VI_SUCCESS);
    }
    EXPECT_TRUE(ivistandin::callsOf("Ivi_SetErrorInfo").empty());
    // The engine still counts the lock level that the failed unlock left.
    while (ivistandin_lockDepth(registered) > 0) {
        Ivi_UnlockSession(registered, VI_NULL);
    }
}

TEST_F(ExportFrameTest, VariantsShareTheReport) {
    // The language-first frame hands the session's language to the body.
    int32_t seen = -1;
    // The extra parentheses keep the comma between template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ((languageFirstFrame<FrameSession, RecordingTranslator>(
                  registered, [&](FrameSession&, int32_t language) { seen = language; })),
              VI_SUCCESS);
    EXPECT_EQ(seen, kFrench);

    // Without a session nothing is locked and a failure goes to vi 0.
    ivistandin_clearCalls();
    // The thrown runtime_error yields the same code as in the exception test, reported once with
    // no lock or unlock around it.
    EXPECT_EQ((errorClearFrame<FrameSession, RecordingTranslator>(
                  VI_NULL, [] { throw std::runtime_error("x"); }, [](FrameSession&) {})),
              static_cast<ViStatus>(0xBFFA0000u));
    EXPECT_EQ(functions(), (std::vector<std::string>{"Ivi_SetErrorInfo"}));

    // The bare frame records nothing with the engine.
    ivistandin_clearCalls();
    int32_t handed = 0;
    // The status goes to the callback instead of the engine, so no engine call is logged.
    EXPECT_EQ(bareFrame([] { throw std::bad_alloc(); },
                        [&](const kzerr::Status& status) { handed = status.code; }),
              static_cast<ViStatus>(0xBFFA0056u));
    EXPECT_EQ(handed, static_cast<int32_t>(0xBFFA0056u));
    EXPECT_TRUE(functions().empty());
}

using ViSessionOwnerTest = ivitest::EngineTest;

TEST_F(ViSessionOwnerTest, DisposesWhatItOwnsExactlyOnce) {
    ViSession other = VI_NULL;
    ASSERT_EQ(VI_SUCCESS, Ivi_SpecificDriverNew("kzSwitch", "Simulate=True", &other));
    ivistandin_clearCalls();
    {
        ViSessionOwner owner(vi);
        // After release the owner holds nothing, so leaving the scope disposes nothing and both
        // sessions stay live.
        EXPECT_EQ(owner.release(), vi);
    }
    EXPECT_TRUE(ivistandin::callsOf("Ivi_Dispose").empty());
    EXPECT_EQ(ivistandin_liveSessions(), 2);
    {
        ViSessionOwner owner;
        owner.set(vi);
        // reset disposes the held vi before taking other, which leaves one live session; the
        // destructor then disposes other.
        owner.reset(other);
        EXPECT_EQ(owner.get(), other);
        EXPECT_EQ(ivistandin_liveSessions(), 1);
    }
    const auto disposals = ivistandin::callsOf("Ivi_Dispose");
    ASSERT_EQ(disposals.size(), 2u);
    // Disposal order follows the code: vi at reset, then other at the end of the scope.
    EXPECT_EQ(disposals[0].vi, vi);
    EXPECT_EQ(disposals[1].vi, other);
    EXPECT_EQ(ivistandin_liveSessions(), 0);
}

}  // namespace
}  // namespace kzswitchhx6
