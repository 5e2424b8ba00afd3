/*
 * Exercises how driver sessions are opened and closed through the init, InitWithOptions,
 * InitWithTopology and GD_ host exports. It covers simulated sessions and real modules, what
 * happens when the held and requested topologies differ, argument checks made before the engine is
 * asked for a session, and the language of error text. It also checks that a module admits one
 * session per process and refuses a second process. The DriverLibraryTest fixture supplies the
 * module, the last recorded error and keep/forget for the handles. The two-process cases run this
 * binary again with kChildSetting set, so that one DriverInitChild test runs in the child; those
 * tests skip otherwise.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kzhx6.h"
#include "kzswitchHX6/DriverLibraryFixture.h"
#include "support/Processes.h"

namespace {

using kztest::kConfiguredTopology;
using kztest::kModuleResource;
using kztest::kMux;

// These are the status codes compared below, written as unsigned bit patterns and cast to the
// signed ViStatus, so each one is negative.
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
constexpr ViStatus kInvalidResource = static_cast<ViStatus>(0xBFFA4002u);
constexpr ViStatus kInvalidTopology = static_cast<ViStatus>(0xBFFA400Du);
constexpr ViStatus kResetNeeded = static_cast<ViStatus>(0xBFFA401Au);
constexpr ViStatus kAlreadyOpen = static_cast<ViStatus>(0xBFFA4001u);
constexpr ViStatus kInvalidSession = static_cast<ViStatus>(0xBFFA1190u);
// This environment variable tells a spawned copy of the binary to run its DriverInitChild test
// instead of skipping it.
constexpr char kChildSetting[] = "KZ_DRIVER_INIT_CHILD";

}  // namespace

// The leak checker's switch in sanitizer builds; absent otherwise.
extern "C" void __lsan_disable() __attribute__((weak));

namespace {

// The exports take a non-const ViChar* resource name, and this cast lets string literals be passed
// to them.
ViChar* resource(const char* name) {
    return const_cast<ViChar*>(name);
}

// The status is ignored and the buffer starts empty, so a failed query and a module with no
// topology both read as "". The untouched-module check in the first test relies on this.
std::string currentTopology(const std::string& module) {
    char buffer[256] = "";
    size_t needed = 0;
    kzhx6_sessionless_getCurrentTopology(module.c_str(), sizeof buffer, &needed, buffer, nullptr);
    return buffer;
}

// Any failing status counts as no path, so this cannot tell a missing route apart from another
// error.
bool hasPath(ViSession vi, const char* from, const char* to) {
    char path[256] = "";
    return kzSwitchHX6_GetPath(vi, from, to, sizeof path, path) == VI_SUCCESS;
}

class DriverInitTest : public kztest::DriverLibraryTest {
protected:
    // The handle goes to the fixture's keep whatever the returned code. Tests that close a session
    // themselves call forget afterwards.
    ViStatus initOptions(const char* name, const std::string& options, ViBoolean reset,
                         ViSession* vi) {
        const ViStatus code =
            kzSwitchHX6_InitWithOptions(resource(name), VI_FALSE, reset, options.c_str(), vi);
        keep(*vi);
        return code;
    }
    // For example, setup("X") gives ",DriverSetup=Topology:X", appended after a Simulate= option.
    // Further settings such as ";Language:de" follow inside the same DriverSetup value.
    static std::string setup(const char* topology) {
        return std::string(",DriverSetup=Topology:") + topology;
    }
    // The module holds the topology, and one connection that a fresh session would not have.
    void prepareModule(const char* topology) {
        // Both steps use sessionless calls, so no driver session exists yet. An ASSERT failure
        // here only returns from this helper, not from the calling test.
        ASSERT_EQ(0, kzhx6_sessionless_reset(module_.c_str(), topology, nullptr));
        ASSERT_EQ(0, kzhx6_sessionless_connect(module_.c_str(), "ch0->com0", nullptr));
    }
};

// With an empty resource name, only simulation is accepted. Refusing Simulate=False zeroes the
// handle and leaves just the first session alive in the engine.
TEST_F(DriverInitTest, SimulationWithoutResourceNameNeedsNoModule) {
    ViSession vi = 0;
    ASSERT_EQ(VI_SUCCESS, initOptions("", "Simulate=True" + setup(kMux), VI_FALSE, &vi))
        << lastError();
    EXPECT_NE(0u, vi);
    EXPECT_EQ("", currentTopology(module_)) << "the module was touched";
    char relay[64] = "";
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_GetRelayName(vi, 1, sizeof relay, relay));

    ViSession refused = 7;
    EXPECT_EQ(kInvalidResource, initOptions("", "Simulate=False" + setup(kMux), VI_FALSE, &refused));
    EXPECT_EQ(0u, refused);
    EXPECT_EQ(1, ivistandin_liveSessions()) << "the refused init left an engine session";
}

// No reset is requested, yet the module ends up with kMux. The relay comparison then shows that
// Connect switches real hardware rather than a simulation.
TEST_F(DriverInitTest, AModuleWithoutTopologyGetsTheRequestedOneWithoutAReset) {
    ViSession vi = 0;
    ASSERT_EQ(VI_SUCCESS, initOptions(kModuleResource, "Simulate=False" + setup(kMux), VI_FALSE, &vi))
        << lastError();
    EXPECT_EQ(kMux, currentTopology(module_));
    // A real core session: switching reaches the module.
    kzdriver::ModuleControl control(module_);
    const auto before = control.closedRelays();
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_Connect(vi, "ch0", "com0")) << lastError(vi);
    EXPECT_NE(before, control.closedRelays());
}

// Holding kConfiguredTopology while kMux is requested without a reset is refused. The handle is
// zeroed, no engine session is left alive, and the error text names the requested topology.
TEST_F(DriverInitTest, AnotherTopologyNeedsAResetAndLeavesNothingBehind) {
    prepareModule(kConfiguredTopology);
    ViSession vi = 7;
    EXPECT_EQ(kResetNeeded,
              initOptions(kModuleResource, "Simulate=False" + setup(kMux), VI_FALSE, &vi));
    EXPECT_EQ(0u, vi);
    EXPECT_EQ(0, ivistandin_liveSessions());
    EXPECT_NE(std::string::npos, lastError().find(kMux));
    // No record of the refused session: another process opens the module.
    const pid_t child = kztest::spawnSelf("DriverInitChild.OpensTheModule",
                                          {std::string(kChildSetting) + "=opens"});
    ASSERT_NE(0, child);
    EXPECT_EQ(0, kztest::waitForExit(child));
}

// With reset set, both cases remove the ch0->com0 connection prepareModule made: a different held
// topology is replaced, and a matching one gets a soft reset.
TEST_F(DriverInitTest, AResetChangesTheTopologyOrSoftResetsTheSameOne) {
    const struct {
        const char* held;
        const char* requested;
    } cases[] = {
        {kConfiguredTopology, kMux},
        {kMux, kMux},
    };
    for (const auto& c : cases) {
        prepareModule(c.held);
        ViSession vi = 0;
        ASSERT_EQ(VI_SUCCESS, initOptions(kModuleResource, std::string("Simulate=False") +
                                                                setup(c.requested),
                                          VI_TRUE, &vi))
            << lastError();
        EXPECT_EQ(c.requested, currentTopology(module_));
        EXPECT_FALSE(hasPath(vi, "ch0", "com0")) << c.held << ": the reset kept a connection";
        // The session is closed inside the loop so that the next prepareModule and init find the
        // module free.
        EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_close(vi));
        forget(vi);
    }
}

// A simulated session on a module resource copies the module's connections when no reset is asked,
// and starts empty when one is. In neither case does it change the module's relays or topology,
// and a topology of another model is refused.
TEST_F(DriverInitTest, SimulationOnAModuleStartsFromItsStateOrFromScratchWithAReset) {
    prepareModule(kMux);
    kzdriver::ModuleControl control(module_);
    const auto held = control.closedRelays();

    ViSession copy = 0;
    ASSERT_EQ(VI_SUCCESS,
              initOptions(kModuleResource, "Simulate=True" + setup(kMux), VI_FALSE, &copy))
        << lastError();
    EXPECT_TRUE(hasPath(copy, "ch0", "com0")) << "did not start from the module's state";
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_Connect(copy, "ch16", "com1")) << lastError(copy);
    EXPECT_EQ(held, control.closedRelays()) << "simulation reached the module";
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_close(copy));
    forget(copy);

    ViSession fresh = 0;
    ASSERT_EQ(VI_SUCCESS,
              initOptions(kModuleResource, "Simulate=True" + setup(kMux), VI_TRUE, &fresh))
        << lastError();
    EXPECT_FALSE(hasPath(fresh, "ch0", "com0"));
    EXPECT_EQ(held, control.closedRelays());
    EXPECT_EQ(kMux, currentTopology(module_));

    ViSession otherModel = 7;
    EXPECT_EQ(kInvalidTopology, initOptions(kModuleResource,
                                            "Simulate=True" + setup("6630/Quad 4x1 Mux"),
                                            VI_TRUE, &otherModel));
    EXPECT_EQ(0u, otherModel);
}

// Each refusal here happens before Ivi_SpecificDriverNew is called. A null handle pointer is named
// as newVi in the error text, and an empty resource without simulation zeroes the handle.
TEST_F(DriverInitTest, ArgumentsAreCheckedBeforeAnyEngineSession) {
    EXPECT_EQ(kNullPointer, kzSwitchHX6_init(resource("x"), VI_FALSE, VI_FALSE, nullptr));
    EXPECT_TRUE(ivistandin::callsOf("Ivi_SpecificDriverNew").empty());
    EXPECT_NE(std::string::npos, lastError().find("newVi"));

    ViSession vi = 7;
    EXPECT_EQ(kInvalidResource, kzSwitchHX6_init(resource(""), VI_FALSE, VI_FALSE, &vi));
    EXPECT_EQ(0u, vi);
    EXPECT_EQ(0, ivistandin_liveSessions());

    // A topology that would splice options of its own into the option string.
    ivistandin_clearCalls();
    // Each topology contains a comma, a semicolon or an equals sign, which are the separators of
    // the option string.
    for (const char* topology : {"6610/x,Simulate=False", "6610/x;Language:de", "a=b"}) {
        vi = 7;
        EXPECT_EQ(kInvalidTopology,
                  kzSwitchHX6_InitWithTopology(resource(""), topology, VI_TRUE, VI_FALSE, &vi))
            << topology;
        EXPECT_EQ(0u, vi);
    }
    EXPECT_EQ(kNullPointer,
              kzSwitchHX6_InitWithTopology(resource(""), nullptr, VI_TRUE, VI_FALSE, &vi));
    EXPECT_TRUE(ivistandin::callsOf("Ivi_SpecificDriverNew").empty());

    // A malformed DriverSetup fails before the engine is asked for a session.
    EXPECT_NE(VI_SUCCESS, initOptions("", "Simulate=True,DriverSetup=Language:xx", VI_FALSE, &vi));
    EXPECT_TRUE(ivistandin::callsOf("Ivi_SpecificDriverNew").empty());
}

// A topology becomes a DriverSetup option after "Simulate=True", and an empty one leaves
// DriverSetup out. In both rows exactly one engine session is requested, so the empty topology
// fails only after that request, unlike the argument checks above.
TEST_F(DriverInitTest, InitWithTopologyBuildsTheEnginesOptionString) {
    // Without a topology the simulated module has none, which the core library refuses.
    const struct {
        const char* topology;
        ViBoolean simulate;
        const char* options;
        ViStatus code;
    } cases[] = {
        {"6630/Quad 4x1 Mux", VI_TRUE, "Simulate=True,DriverSetup=Topology:6630/Quad 4x1 Mux",
         VI_SUCCESS},
        {"", VI_TRUE, "Simulate=True", kInvalidTopology},
    };
    for (const auto& c : cases) {
        ivistandin_clearCalls();
        ViSession vi = 0;
        EXPECT_EQ(c.code, kzSwitchHX6_InitWithTopology(resource(""), c.topology, c.simulate,
                                                       VI_FALSE, &vi))
            << c.topology << ": " << lastError();
        keep(vi);
        const auto created = ivistandin::callsOf("Ivi_SpecificDriverNew");
        ASSERT_EQ(1u, created.size());
        EXPECT_EQ(c.options, created[0].optionString);
    }
}

// The text of a failure names its details in the session's language.
std::string failureText(ViSession vi) {
    ViInt32 count = 0;
    // A relay count over a list of names is refused, which gives a failure whose text can be read
    // back.
    EXPECT_LT(kzSwitchHX6_GetRelayCount(vi, "K1,K2", &count), 0);
    return kztest::DriverLibraryTest::lastError(vi);
}

// Language:de sets both the session's language and the default, so the failed init's sessionless
// error is also in German. Opening a later English session does not change the text of the German
// one.
TEST_F(DriverInitTest, TheDriverSetupLanguageBecomesTheSessionsAndTheDefault) {
    ViSession german = 0;
    ASSERT_EQ(VI_SUCCESS, initOptions("", "Simulate=True" + setup(kMux) + ";Language:de",
                                      VI_FALSE, &german))
        << lastError();
    const std::string germanText = failureText(german);
    EXPECT_NE(std::string::npos, germanText.find("Ungültige Zeichenfolge")) << germanText;
    // The default too: the init's own failure, recorded without a session, is told in German.
    ViSession none = 7;
    EXPECT_NE(VI_SUCCESS, initOptions("", "Simulate=True" + setup("6610/none") + ";Language:de",
                                      VI_FALSE, &none));
    const std::string defaultText = lastError();
    EXPECT_NE(std::string::npos, defaultText.find("Mögliche Werte")) << defaultText;

    ViSession english = 0;
    ASSERT_EQ(VI_SUCCESS, initOptions("", "Simulate=True" + setup(kMux), VI_FALSE, &english));
    const std::string englishText = failureText(english);
    EXPECT_NE(std::string::npos, englishText.find("Invalid String")) << englishText;
    EXPECT_EQ(germanText, failureText(german)) << "a session keeps its language";
}

// The first session's last argument is VI_TRUE and the second's is VI_FALSE, and both succeed. The
// child process is refused while the first session stays usable. A second init in this process
// closes the first, leaving one live engine session.
TEST_F(DriverInitTest, ASecondSessionOfTheProcessClosesTheFirstAnotherProcessIsRefused) {
    ViSession first = 0;
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_InitWithTopology(resource(kModuleResource), kMux, VI_FALSE,
                                                       VI_TRUE, &first))
        << lastError();
    keep(first);

    const pid_t child = kztest::spawnSelf("DriverInitChild.IsRefused",
                                          {std::string(kChildSetting) + "=refused"});
    ASSERT_NE(0, child);
    EXPECT_EQ(0, kztest::waitForExit(child));
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_reset(first)) << "the first session no longer works";

    ViSession second = 0;
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_InitWithTopology(resource(kModuleResource), kMux, VI_FALSE,
                                                       VI_FALSE, &second))
        << lastError();
    keep(second);
    EXPECT_NE(VI_SUCCESS, kzSwitchHX6_reset(first)) << "the first session was not closed";
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_reset(second));
    EXPECT_EQ(1, ivistandin_liveSessions());
}

// Without a close function the older session cannot be closed, so the new init gets kAlreadyOpen
// and a zeroed handle.
TEST_F(DriverInitTest, WithoutACloseFunctionTheOlderSessionStaysAndTheNewOneIsRefused) {
    ViSession first = 0;
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_InitWithTopology(resource(kModuleResource), kMux, VI_FALSE,
                                                       VI_TRUE, &first));
    keep(first);
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_SetCloseFunctionPointer(nullptr));
    ViSession second = 7;
    EXPECT_EQ(kAlreadyOpen, kzSwitchHX6_InitWithTopology(resource(kModuleResource), kMux,
                                                         VI_FALSE, VI_FALSE, &second));
    EXPECT_EQ(0u, second);
    // SetCloseFunctionPointer takes no session, so kzSwitchHX6_close is put back here for later
    // tests.
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_SetCloseFunctionPointer(&kzSwitchHX6_close));
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_reset(first));
}

// Closing twice fails the second time, and that error is recorded under VI_NULL. After IviClose
// has removed the engine layer, close reports kInvalidSession and leaves no engine session alive.
// The GD form writes into its buffer the same text that error_message gives for that code.
TEST_F(DriverInitTest, CloseRemovesEachLayerOnceAndReportsWhatIsGone) {
    ViSession vi = openSimulated();
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_close(vi));
    forget(vi);
    const ViStatus again = kzSwitchHX6_close(vi);
    EXPECT_LT(again, 0);
    ViStatus recorded = 0;
    char text[1024] = "";
    kzSwitchHX6_GetError(VI_NULL, &recorded, sizeof text, text);
    EXPECT_EQ(again, recorded) << "the second close's error was not recorded for VI_NULL";

    vi = openSimulated();
    forget(vi);
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_IviClose(vi));
    EXPECT_EQ(kInvalidSession, kzSwitchHX6_close(vi));
    EXPECT_EQ(0, ivistandin_liveSessions()) << "close left the engine session";

    vi = openSimulated();
    forget(vi);
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_IviClose(vi));
    char description[512] = "untouched";
    EXPECT_EQ(kInvalidSession, GD_kzSwitchHX6_close(vi, sizeof description, description));
    char expected[256] = "";
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_error_message(VI_NULL, kInvalidSession, expected));
    EXPECT_NE(std::string::npos, std::string(description).find(expected)) << description;
}

// A disposal that fails leaves the engine session alive: both closes say so, after removing the
// driver session, and a later close can still dispose of it.
TEST_F(DriverInitTest, CloseReturnsTheFailureOfTheDisposal) {
    // Ivi_Dispose is made to fail once with this code.
    const ViStatus disposalFailure = static_cast<ViStatus>(0xBFFA00FEu);
    for (const bool host : {false, true}) {
        SCOPED_TRACE(host ? "GD close" : "close");
        const ViSession vi = openSimulated();
        ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_Dispose", 1, disposalFailure));
        char description[512] = "untouched";
        const ViStatus closed = host ? GD_kzSwitchHX6_close(vi, sizeof description, description)
                                     : kzSwitchHX6_close(vi);
        EXPECT_EQ(disposalFailure, closed);
        EXPECT_EQ(1, ivistandin_liveSessions());
        EXPECT_EQ(kInvalidSession, kzSwitchHX6_reset(vi)) << "the driver session stayed";
        ViStatus recorded = 0;
        char text[1024] = "";
        kzSwitchHX6_GetError(VI_NULL, &recorded, sizeof text, text);
        // The GD form hands the text to the caller and leaves recorded at 0, while the plain close
        // records the failure under VI_NULL.
        if (host) {
            // The host has the text; no record of it is left to stand in for a later failure.
            EXPECT_STRNE("untouched", description);
            EXPECT_EQ(0, recorded) << text;
        } else {
            EXPECT_EQ(disposalFailure, recorded) << "not recorded for VI_NULL";
        }

        // This later close reports kInvalidSession, because the driver session is already gone,
        // yet it still disposes of the engine session, bringing the live count to 0.
        EXPECT_EQ(kInvalidSession, kzSwitchHX6_close(vi));
        forget(vi);
        EXPECT_EQ(0, ivistandin_liveSessions());
    }
}

// The host description buffer is written only when the init fails; a successful InitWithTopology
// leaves "untouched" in place.
TEST_F(DriverInitTest, HostInitsFillTheirBufferOnlyOnFailure) {
    char description[512] = "untouched";
    ViSession vi = 7;
    EXPECT_EQ(kInvalidResource,
              GD_kzSwitchHX6_init(resource(""), VI_FALSE, VI_FALSE, &vi, sizeof description,
                                  description));
    EXPECT_STRNE("untouched", description);
    EXPECT_EQ(0u, vi);

    std::strcpy(description, "untouched");
    EXPECT_EQ(VI_SUCCESS, GD_kzSwitchHX6_InitWithTopology(resource(""), kMux, VI_TRUE, VI_FALSE,
                                                          &vi, sizeof description, description));
    keep(vi);
    EXPECT_STREQ("untouched", description);
}

// GetError with size 0 returns the size needed, including the terminating zero, and clears
// nothing, so asking twice gives the same answer. A read into a full buffer clears the record, so
// the next read returns code 0.
TEST_F(DriverInitTest, UtilityExportsOnASession) {
    const ViSession vi = openSimulated();
    // An error to read: a failing export records it with the session.
    char relay[8];
    ASSERT_LT(kzSwitchHX6_GetRelayName(vi, 100000, sizeof relay, relay), 0);
    ViStatus code = 0;
    const ViStatus needed = kzSwitchHX6_GetError(vi, &code, 0, nullptr);
    ASSERT_GT(needed, 1);
    EXPECT_EQ(needed, kzSwitchHX6_GetError(vi, &code, 0, nullptr)) << "a size query cleared";
    std::vector<char> text(static_cast<size_t>(needed));
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_GetError(vi, &code, needed, text.data()));
    EXPECT_LT(code, 0);
    EXPECT_EQ(static_cast<ViInt32>(std::strlen(text.data()) + 1), needed);
    kzSwitchHX6_GetError(vi, &code, static_cast<ViInt32>(text.size()), text.data());
    EXPECT_EQ(0, code) << "the read did not clear";

    ViInt16 result = 7;
    char message[256] = "";
    // In simulation the self-test passes, and its message equals the text of code 3025.
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_self_test(vi, &result, message));
    EXPECT_EQ(0, result);
    char expected[256] = "";
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_error_message(vi, 3025, expected));
    EXPECT_STREQ(expected, message);

    // Lock and Unlock each change the engine's lock depth by exactly one, whatever the starting
    // depth.
    const ViInt32 depth = ivistandin_lockDepth(vi);
    ViBoolean hasLock = VI_FALSE;
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_LockSession(vi, &hasLock));
    EXPECT_EQ(depth + 1, ivistandin_lockDepth(vi));
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_UnlockSession(vi, &hasLock));
    EXPECT_EQ(depth, ivistandin_lockDepth(vi));

    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_Connect(vi, "ch0", "com0")) << lastError(vi);
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_reset(vi));
    EXPECT_FALSE(hasPath(vi, "ch0", "com0"));

    ViInt32 errorCode = 7;
    char queried[256] = "x";
    // An unknown handle still gets this status, with errorCode 0 and an empty text.
    EXPECT_EQ(0x3FFC0104, kzSwitchHX6_error_query(12345, &errorCode, queried));
    EXPECT_EQ(0, errorCode);
    EXPECT_STREQ("", queried);

    // Without a session: the default language, as GetError answers after a failed init.
    char nullText[256] = "";
    // VI_NULL is answered in the default language, but an unknown handle such as 12345 is refused
    // with kInvalidSession.
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_error_message(VI_NULL, kInvalidResource, nullText));
    EXPECT_STRNE("", nullText);
    EXPECT_EQ(kInvalidSession, kzSwitchHX6_error_message(12345, kInvalidResource, nullText));
}

// On a real module the message equals the text of code 3024 rather than the simulated 3025.
TEST_F(DriverInitTest, SelfTestOnAModuleRunsItsTest) {
    ViSession vi = 0;
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_InitWithTopology(resource(kModuleResource), kMux, VI_FALSE,
                                                       VI_TRUE, &vi))
        << lastError();
    keep(vi);
    ViInt16 result = 7;
    char message[256] = "";
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_self_test(vi, &result, message)) << lastError(vi);
    EXPECT_EQ(0, result);
    char expected[256] = "";
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_error_message(vi, 3024, expected));
    EXPECT_STREQ(expected, message);
}

// The child opens a simulated session and a module session and exits without closing either; its
// exit status must be 0.
TEST_F(DriverInitTest, AProgramMayEndWithSessionsOpen) {
    const pid_t child = kztest::spawnSelf("DriverInitChild.EndsWithSessionsOpen",
                                          {std::string(kChildSetting) + "=ends"});
    ASSERT_NE(0, child);
    EXPECT_EQ(0, kztest::waitForExit(child));
}

// Children of the two-process cases: they see the parent's module and configuration.
TEST(DriverInitChild, OpensTheModule) {
    // Without the environment variable this is an ordinary test run, so the test skips.
    if (std::getenv(kChildSetting) == nullptr) {
        GTEST_SKIP() << "runs as a child only";
    }
    ViSession vi = 0;
    const ViStatus code = kzSwitchHX6_InitWithTopology(resource(kModuleResource), kMux, VI_FALSE,
                                                       VI_TRUE, &vi);
    ASSERT_EQ(VI_SUCCESS, code);
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_close(vi));
}

TEST(DriverInitChild, IsRefused) {
    if (std::getenv(kChildSetting) == nullptr) {
        GTEST_SKIP() << "runs as a child only";
    }
    ViSession vi = 7;
    EXPECT_EQ(kAlreadyOpen, kzSwitchHX6_InitWithTopology(resource(kModuleResource), kMux,
                                                         VI_FALSE, VI_FALSE, &vi));
    EXPECT_EQ(0u, vi);
}

TEST(DriverInitChild, EndsWithSessionsOpen) {
    if (std::getenv(kChildSetting) == nullptr) {
        GTEST_SKIP() << "runs as a child only";
    }
    // What a program leaves open goes with the process; a sanitizer build's leak check would
    // count it.
    if (__lsan_disable != nullptr) {
        // A weak declaration resolves to null when no leak checker is linked, so the call is made
        // only in sanitizer builds.
        __lsan_disable();
    }
    ViSession simulated = 0;
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_InitWithTopology(resource(""), kMux, VI_TRUE, VI_FALSE,
                                                       &simulated));
    // This second session, on the real module, is left open too, so the process ends holding both
    // kinds.
    ViSession module = 0;
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_InitWithTopology(resource(kModuleResource), kMux, VI_FALSE,
                                                       VI_TRUE, &module));
}

}  // namespace
