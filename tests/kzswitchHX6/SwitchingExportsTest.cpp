// The driver's switching and relay exports, loaded as a user loads the library. What reaches the
// core library is seen through a few of its exports that this program interposes: the driver
// resolves them by name when it is loaded, so the program's own definitions come first; each
// notes its arguments and hands the call to the core's definition.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kzhx6.h"
#include "kzswitchHX6/DriverLibraryFixture.h"

namespace {

// The arguments that reached the core, per export; a null text is kept as nullopt.
struct CoreCalls {
    std::mutex mutex;
    // One entry per call of kzhx6_connect, in call order, holding the list text exactly as the
    // driver passed it; nullopt records a null pointer, so a missing list and an empty one stay
    // distinguishable.
    std::vector<std::optional<std::string>> connect;
    std::vector<std::optional<std::string>> disconnect;
    std::vector<std::optional<std::string>> getRelayCounts;
    std::vector<std::optional<std::string>> getRelayPositions;
    // Holds the unsigned time exactly as the core would receive it, so a test can see how the
    // driver converts a signed time before forwarding it.
    std::vector<uint32_t> waitForSettle;
    // Channel and id of each boolean read; a set answer replaces the core's.
    std::vector<std::pair<std::optional<std::string>, int32_t>> getAttributeBoolean;
    // When set, kzhx6_getAttributeBoolean overwrites whatever the core wrote, and only when the
    // core call returned a non-negative code.
    std::optional<bool> booleanAnswer;

    // SetUp calls this after opening a session, so the core calls made while opening never appear
    // in a test's records. It also drops booleanAnswer, so a test must set an answer after
    // clearing, not before.
    void clear() {
        const std::lock_guard<std::mutex> hold(mutex);
        connect.clear();
        disconnect.clear();
        getRelayCounts.clear();
        getRelayPositions.clear();
        waitForSettle.clear();
        getAttributeBoolean.clear();
        booleanAnswer.reset();
    }
};

// A function-local static is constructed on its first use, so whichever interposed export runs
// first finds the records already built, whenever during loading or testing that happens.
CoreCalls& coreCalls() {
    static CoreCalls calls;
    return calls;
}

// Every record vector shares the one mutex in CoreCalls, whichever vector is passed; the value is
// taken by copy and moved into place.
template <typename T>
void note(std::vector<T>& calls, T value) {
    const std::lock_guard<std::mutex> hold(coreCalls().mutex);
    calls.push_back(std::move(value));
}

// Maps null to nullopt and any other pointer, including one to "", to a string, which lets tests
// assert std::string() for an empty list and std::nullopt for a missing one.
std::optional<std::string> textOf(const char* text) {
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

}  // namespace

extern "C" {

// Each interposed export records its arguments first and then forwards, so a call is noted even
// when the core rejects it. The static pointer is looked up once by name through
// kztest::coreExport, and decltype keeps its type equal to this export's own signature.
int32_t kzhx6_connect(uint64_t session, const char* connectionList, kzerr_Status* status) {
    note(coreCalls().connect, textOf(connectionList));
    // Static initialisation runs exactly once, on the first call, and the language makes that
    // first initialisation thread-safe.
    static auto* const core = kztest::coreExport<decltype(kzhx6_connect)>("kzhx6_connect");
    return core(session, connectionList, status);
}

int32_t kzhx6_disconnect(uint64_t session, const char* connectionList, kzerr_Status* status) {
    // The list is recorded verbatim, which is how the tests check that disconnecting passes user
    // spacing and null pointers on unchanged.
    note(coreCalls().disconnect, textOf(connectionList));
    static auto* const core = kztest::coreExport<decltype(kzhx6_disconnect)>("kzhx6_disconnect");
    return core(session, connectionList, status);
}

int32_t kzhx6_getRelayCounts(uint64_t session, const char* relayList, uint32_t* relayCounts,
                             kzerr_Status* status) {
    note(coreCalls().getRelayCounts, textOf(relayList));
    static auto* const core =
        kztest::coreExport<decltype(kzhx6_getRelayCounts)>("kzhx6_getRelayCounts");
    return core(session, relayList, relayCounts, status);
}

int32_t kzhx6_getRelayPositions(uint64_t session, const char* relayList, int32_t* positions,
                                kzerr_Status* status) {
    note(coreCalls().getRelayPositions, textOf(relayList));
    static auto* const core =
        kztest::coreExport<decltype(kzhx6_getRelayPositions)>("kzhx6_getRelayPositions");
    return core(session, relayList, positions, status);
}

int32_t kzhx6_waitForSettle(uint64_t session, uint32_t maximumTimeMs, kzerr_Status* status) {
    // The recorded value is the uint32_t the driver chose, so a negative time given to the driver
    // shows up here as its unsigned bit pattern.
    note(coreCalls().waitForSettle, maximumTimeMs);
    static auto* const core =
        kztest::coreExport<decltype(kzhx6_waitForSettle)>("kzhx6_waitForSettle");
    return core(session, maximumTimeMs, status);
}

int32_t kzhx6_getAttributeBoolean(uint64_t session, const char* channelName, int32_t attributeId,
                                  bool* value, kzerr_Status* status) {
    // Channel and attribute id are recorded before the core runs; a null channel becomes nullopt
    // in the pair.
    note(coreCalls().getAttributeBoolean, std::make_pair(textOf(channelName), attributeId));
    static auto* const core =
        kztest::coreExport<decltype(kzhx6_getAttributeBoolean)>("kzhx6_getAttributeBoolean");
    // The core is called without the mutex held; the lock is taken only afterwards to read
    // booleanAnswer.
    const int32_t code = core(session, channelName, attributeId, value, status);
    const std::lock_guard<std::mutex> hold(coreCalls().mutex);
    // A failing core call keeps its own output. Example: the core succeeds and writes true while
    // booleanAnswer is false, so *value becomes false and the driver must then report VI_FALSE.
    if (code >= 0 && coreCalls().booleanAnswer.has_value()) {
        *value = *coreCalls().booleanAnswer;
    }
    return code;
}

}  // extern "C"

namespace {

using kztest::kModuleResource;
using kztest::kMux;

// The hexadecimal codes are cast from unsigned literals so that their bit patterns become negative
// ViStatus values, which is what the exports return.
constexpr ViStatus kInvalidParameter = static_cast<ViStatus>(0xBFFA000Fu);
constexpr ViStatus kInvalidValue = static_cast<ViStatus>(0xBFFA0010u);
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
constexpr ViStatus kInvalidSession = static_cast<ViStatus>(0xBFFA1190u);
constexpr ViStatus kNonAsciiText = -52002;
// kOpen and kClose are actions handed to RelayControl; kIsOpen and kIsClosed are the positions
// GetRelayPosition reads back.
constexpr ViInt32 kOpen = 20;
constexpr ViInt32 kClose = 21;
constexpr ViInt32 kIsOpen = 10;
constexpr ViInt32 kIsClosed = 11;

// A simulated session of the mux; the core calls of its opening are forgotten.
class SwitchingExportsTest : public kztest::DriverLibraryTest {
protected:
    // The ASSERT stops the test when no session opens. The two clears that follow must come after
    // the open, or the open's own core and engine calls would be counted against the test.
    void SetUp() override {
        DriverLibraryTest::SetUp();
        vi_ = openSimulated();
        ASSERT_NE(0u, vi_) << lastError();
        coreCalls().clear();
        ivistandin_clearCalls();
    }

    // A failure turns into "failed <code>" rather than an empty string, so EXPECT_NE on a path
    // holds both when the pair has another path and when it has none.
    std::string path(const char* from, const char* to) {
        char buffer[256] = "";
        const ViStatus code = kzSwitchHX6_GetPath(vi_, from, to, sizeof buffer, buffer);
        return code == VI_SUCCESS ? std::string(buffer) : "failed " + std::to_string(code);
    }
    // Starts at -1 and uses EXPECT rather than ASSERT: a failed read returns -1, which never
    // equals kIsOpen or kIsClosed, so the caller's check fails as well.
    ViInt32 position(const char* relay) {
        ViInt32 value = -1;
        EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_GetRelayPosition(vi_, relay, &value)) << lastError(vi_);
        return value;
    }
    // The codes that the engine was given as errors of this session.
    std::vector<ViStatus> reportedCodes() const {
        std::vector<ViStatus> codes;
        // Only reports for this test's session count, in the order the engine received them; the
        // callers compare whole vectors, so exactly one report is expected.
        for (const auto& call : ivistandin::callsOf("Ivi_SetErrorInfo")) {
            if (call.vi == vi_) {
                codes.push_back(call.primaryError);
            }
        }
        return codes;
    }

    ViSession vi_ = 0;
};

TEST_F(SwitchingExportsTest, ChannelPairsAndPathListsSwitchTheSession) {
    // The spaces around com0 are accepted, and GetPath later reports the pair without them.
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_Connect(vi_, "ch0", " com0 ")) << lastError(vi_);
    EXPECT_EQ("ch0->com0", path("ch0", "com0"));
    ViInt32 capability = -1;
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_CanConnect(vi_, "ch16", "com1", &capability));
    // Only checks that something was written; the capability value itself is not fixed by this
    // test.
    EXPECT_NE(-1, capability);
    EXPECT_EQ(kNullPointer, kzSwitchHX6_CanConnect(vi_, "ch16", "com1", nullptr));

    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_ConnectMultiple(vi_, "ch16->com1, ch32->com2"))
        << lastError(vi_);
    EXPECT_EQ("ch16->com1", path("ch16", "com1"));
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_Disconnect(vi_, "ch0", "com0")) << lastError(vi_);
    EXPECT_NE("ch0->com0", path("ch0", "com0"));
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_DisconnectMultiple(vi_, "ch16->com1")) << lastError(vi_);
    EXPECT_NE("ch16->com1", path("ch16", "com1"));
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_SetPath(vi_, "ch48->com3")) << lastError(vi_);
    EXPECT_EQ("ch48->com3", path("ch48", "com3"));
    // ch32->com2 was connected by ConnectMultiple above and must survive the two disconnects and
    // SetPath.
    EXPECT_EQ("ch32->com2", path("ch32", "com2")) << "a path of another bank was touched";
}

TEST_F(SwitchingExportsTest, DisconnectAllAndDisableBothOpenEveryPath) {
    const struct {
        const char* name;
        ViStatus (*call)(ViSession);
    } exports[] = {{"DisconnectAll", kzSwitchHX6_DisconnectAll}, {"Disable", kzSwitchHX6_Disable}};
    // Reconnecting before each export means the second export also starts with closed paths,
    // instead of finding them already opened by the first.
    for (const auto& e : exports) {
        ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_ConnectMultiple(vi_, "ch0->com0,ch16->com1"))
            << lastError(vi_);
        EXPECT_EQ(VI_SUCCESS, e.call(vi_)) << e.name << ": " << lastError(vi_);
        EXPECT_NE("ch0->com0", path("ch0", "com0")) << e.name;
        EXPECT_NE("ch16->com1", path("ch16", "com1")) << e.name;
        // vi_ + 1000 is expected to name no session, so the export must refuse it with
        // kInvalidSession.
        EXPECT_EQ(kInvalidSession, e.call(vi_ + 1000)) << e.name;
    }
}

TEST_F(SwitchingExportsTest, AMissingListReachesTheCoreEmptyToConnectAndNullToDisconnect) {
    EXPECT_LT(kzSwitchHX6_ConnectMultiple(vi_, nullptr), 0);
    EXPECT_LT(kzSwitchHX6_DisconnectMultiple(vi_, nullptr), 0);
    // A single entry in each vector shows one core call per export: the null list reached connect
    // as "" but reached disconnect as null.
    EXPECT_EQ(std::vector<std::optional<std::string>>{std::string()}, coreCalls().connect);
    EXPECT_EQ(std::vector<std::optional<std::string>>{std::nullopt}, coreCalls().disconnect);
    // Disconnecting hands even a list with user spacing on untouched.
    kzSwitchHX6_DisconnectMultiple(vi_, " ch0 -> com0 ");
    EXPECT_EQ(std::optional<std::string>(" ch0 -> com0 "), coreCalls().disconnect.back());
}

TEST_F(SwitchingExportsTest, GetPathReturnsTheNeededSizeOnlyWhenTheBufferIsShort) {
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_Connect(vi_, "ch0", "com0")) << lastError(vi_);
    const std::string full = "ch0->com0";
    // "ch0->com0" has 9 characters, so needed is 10, counting the terminating zero.
    const auto needed = static_cast<ViInt32>(full.size() + 1);
    const struct {
        ViInt32 size;
        ViStatus returned;
        const char* held;  // null: the buffer is untouched
    } cases[] = {
        {0, needed, nullptr},
        {needed, VI_SUCCESS, "ch0->com0"},
        {needed - 1, needed, "ch0->com"},
        {4, needed, "ch0"},
        {1, needed, ""},
        // A negative size declares the buffer large enough.
        {-1, VI_SUCCESS, "ch0->com0"},
    };
    // Tracing the table: a size of 0 returns 10 and writes nothing; a size of 9 returns 10 and
    // truncates to "ch0->com"; a size of 4 gives "ch0"; a size of 1 gives only the terminator.
    for (const auto& c : cases) {
        char buffer[32];
        // Filling with '#' makes any write visible. The text needs at most 10 bytes, so the last
        // of the 32 bytes must still be '#'.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(c.returned, kzSwitchHX6_GetPath(vi_, "ch0", "com0", c.size, buffer))
            << "size " << c.size;
        if (c.held == nullptr) {
            EXPECT_EQ('#', buffer[0]) << "size " << c.size;
        } else {
            EXPECT_STREQ(c.held, buffer) << "size " << c.size;
        }
        EXPECT_EQ('#', buffer[sizeof buffer - 1]) << "size " << c.size << ": wrote past the text";
    }
    char buffer[32] = "";
    // ch1 and com1 were never connected, so there is no path to report.
    EXPECT_LT(kzSwitchHX6_GetPath(vi_, "ch1", "com1", sizeof buffer, buffer), 0)
        << "a pair without a path";
}

TEST_F(SwitchingExportsTest, ChannelAndRelayNamesFollowTheirBufferRules) {
    const struct {
        const char* name;
        std::function<ViStatus(ViInt32, ViChar*)> call;
        const char* text;
    } exports[] = {
        {"GetChannelName",
         [this](ViInt32 size, ViChar* buffer) {
             return kzSwitchHX6_GetChannelName(vi_, 1, size, buffer);
         },
         "ch0"},
        {"GetRelayName",
         [this](ViInt32 size, ViChar* buffer) {
             return kzSwitchHX6_GetRelayName(vi_, 2, size, buffer);
         },
         "K1"},
    };
    for (const auto& e : exports) {
        // For "ch0" needed is 4. Calling with 3 must return 4 and leave buffer[0] as '#': unlike
        // GetPath, these exports write nothing into a buffer that is one byte short.
        const auto needed = static_cast<ViInt32>(std::strlen(e.text) + 1);
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(needed, e.call(needed - 1, buffer)) << e.name;
        EXPECT_EQ('#', buffer[0]) << e.name << ": one byte short wrote into the buffer";
        EXPECT_EQ(VI_SUCCESS, e.call(needed, buffer)) << e.name;
        EXPECT_STREQ(e.text, buffer) << e.name;
    }
    char buffer[16] = "";
    // Sizes below zero: too small for the channel name, large enough for the relay name.
    EXPECT_EQ(4, kzSwitchHX6_GetChannelName(vi_, 1, -1, buffer));
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_GetRelayName(vi_, 2, -1, buffer));
    EXPECT_STREQ("K1", buffer);
    // An index far beyond the channels must fail with a negative code.
    EXPECT_LT(kzSwitchHX6_GetChannelName(vi_, 100000, sizeof buffer, buffer), 0);
}

TEST_F(SwitchingExportsTest, SingleRelayReadsRefuseListsAndForeignBytesBeforeTheCore) {
    const struct {
        const char* name;
        ViStatus (*call)(ViSession, ViConstString, ViInt32*);
        const char* relay;
        ViStatus code;
    } cases[] = {
        {"GetRelayCount", kzSwitchHX6_GetRelayCount, "K1,K2", kInvalidValue},
        {"GetRelayPosition", kzSwitchHX6_GetRelayPosition, "K1,K2", kInvalidValue},
        {"GetRelayCount", kzSwitchHX6_GetRelayCount, "K\xE9", kNonAsciiText},
        {"GetRelayPosition", kzSwitchHX6_GetRelayPosition, "K\xE9", kNonAsciiText},
    };
    for (const auto& c : cases) {
        // Clearing the engine's calls for each case keeps reportedCodes to this case's single
        // report.
        ivistandin_clearCalls();
        // Room for two values: a core call for both relays would write the second.
        ViInt32 values[2] = {-7, -7};
        EXPECT_EQ(c.code, c.call(vi_, c.relay, values)) << c.name << " " << c.relay;
        EXPECT_EQ(-7, values[0]) << c.name;
        EXPECT_EQ(-7, values[1]) << c.name;
        EXPECT_EQ(std::vector<ViStatus>{c.code}, reportedCodes()) << c.name;
    }
    // None of the four rejected cases may reach the core, whether the name was a list or held a
    // byte outside ASCII.
    EXPECT_TRUE(coreCalls().getRelayCounts.empty());
    EXPECT_TRUE(coreCalls().getRelayPositions.empty());

    // One name goes through; a missing one reaches the core as the empty name.
    ViInt32 values[2] = {-7, -7};
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_GetRelayCount(vi_, "K1", values)) << lastError(vi_);
    EXPECT_NE(-7, values[0]);
    EXPECT_EQ(-7, values[1]);
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_GetRelayPosition(vi_, "K1", values)) << lastError(vi_);
    EXPECT_EQ(kIsOpen, values[0]);
    // A null relay name fails, yet it is still forwarded to the core as the empty name; the
    // recorded order "K1", "" shows the rejected cases added nothing.
    EXPECT_LT(kzSwitchHX6_GetRelayCount(vi_, nullptr, values), 0);
    EXPECT_EQ((std::vector<std::optional<std::string>>{std::string("K1"), std::string()}),
              coreCalls().getRelayCounts);
}

TEST_F(SwitchingExportsTest, RelayControlDrivesEveryRelayOfAList) {
    // Closing "K1,K2" must close both relays and leave K3 open; opening K2 alone afterwards must
    // leave K1 closed.
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_RelayControl(vi_, "K1,K2", kClose)) << lastError(vi_);
    EXPECT_EQ(kIsClosed, position("K1"));
    EXPECT_EQ(kIsClosed, position("K2"));
    EXPECT_EQ(kIsOpen, position("K3"));
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_RelayControl(vi_, "K2", kOpen)) << lastError(vi_);
    EXPECT_EQ(kIsClosed, position("K1"));
    EXPECT_EQ(kIsOpen, position("K2"));
    EXPECT_EQ(kNonAsciiText, kzSwitchHX6_RelayControl(vi_, "K\xE9", kClose));
    // 7 is neither kOpen nor kClose, and the call must return a negative code.
    EXPECT_LT(kzSwitchHX6_RelayControl(vi_, "K1", 7), 0) << "an action the core does not know";
}

TEST_F(SwitchingExportsTest, WaitForDebounceHandsTheTimeOnAsUnsignedBits) {
    const struct {
        ViInt32 given;
        uint32_t reached;
    } cases[] = {
        {0, 0u}, {1500, 1500u}, {-1, 0xFFFFFFFFu}, {INT32_MIN, 0x80000000u}};
    for (const auto& c : cases) {
        EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_WaitForDebounce(vi_, c.given)) << lastError(vi_);
        EXPECT_EQ(c.reached, coreCalls().waitForSettle.back()) << c.given;
    }
}

TEST_F(SwitchingExportsTest, IsDebouncedStoresExactlyZeroOrOne) {
    const struct {
        std::optional<bool> answer;  // none: the simulated session's own
        ViBoolean stored;
    } cases[] = {{std::nullopt, VI_TRUE}, {false, VI_FALSE}, {true, VI_TRUE}};
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_Connect(vi_, "ch0", "com0")) << lastError(vi_);
    for (const auto& c : cases) {
        coreCalls().clear();
        // The answer is set after clear(), since clear() resets it. With nullopt the simulated
        // session's own answer applies, and after the connect above it is expected to be true.
        coreCalls().booleanAnswer = c.answer;
        // 0x5A is neither VI_TRUE nor VI_FALSE, so a result the driver never stored would stay
        // visible.
        ViBoolean debounced = 0x5A;
        EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_IsDebounced(vi_, &debounced)) << lastError(vi_);
        EXPECT_EQ(c.stored, debounced);
        const std::vector<std::pair<std::optional<std::string>, int32_t>> asked = {
            {std::nullopt, 1250002}};
        // Each read makes exactly one core call, with a null channel and the id shown.
        EXPECT_EQ(asked, coreCalls().getAttributeBoolean);
    }
    coreCalls().clear();
    // A null output pointer is refused with one reported error and no core read.
    EXPECT_EQ(kInvalidParameter, kzSwitchHX6_IsDebounced(vi_, nullptr));
    EXPECT_EQ(std::vector<ViStatus>{kInvalidParameter}, reportedCodes());
    EXPECT_TRUE(coreCalls().getAttributeBoolean.empty());
}

// A session on the stand-in module.
class SwitchingOnAModuleTest : public kztest::DriverLibraryTest {
protected:
    void SetUp() override {
        DriverLibraryTest::SetUp();
        vi_ = openOnModule();
        ASSERT_NE(0u, vi_);
    }
    ViSession vi_ = 0;
};

TEST_F(SwitchingOnAModuleTest, RelayControlOfAListClosesEveryRelayOfTheModule) {
    // The test expects K1 and K2 to appear as relays 1 and 2 among closedRelays after a single
    // list call.
    kzdriver::ModuleControl control(module_);
    control.clearUnlocks();
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_RelayControl(vi_, "K1,K2", kClose)) << lastError(vi_);
    const auto closed = control.closedRelays();
    EXPECT_NE(closed.end(), std::find(closed.begin(), closed.end(), 1u));
    EXPECT_NE(closed.end(), std::find(closed.begin(), closed.end(), 2u));
}

TEST(SwitchingWithoutSessionTest, EveryExportFailsForAViWithoutDriverSession) {
    // This test has no fixture, so it resets the engine and the static records itself; records
    // from earlier tests would otherwise remain.
    ivistandin_reset();
    coreCalls().clear();
    // 4242 is never opened here, so every export must return kInvalidSession; the index in each
    // message identifies the export that did not.
    constexpr ViSession vi = 4242;
    char buffer[16] = "";
    ViInt32 value = 0;
    ViBoolean flag = 0;
    const std::vector<std::function<ViStatus()>> exports = {
        [&] { return kzSwitchHX6_Connect(vi, "ch0", "com0"); },
        [&] { return kzSwitchHX6_ConnectMultiple(vi, "ch0->com0"); },
        [&] { return kzSwitchHX6_Disconnect(vi, "ch0", "com0"); },
        [&] { return kzSwitchHX6_DisconnectMultiple(vi, "ch0->com0"); },
        [&] { return kzSwitchHX6_DisconnectAll(vi); },
        [&] { return kzSwitchHX6_Disable(vi); },
        [&] { return kzSwitchHX6_GetPath(vi, "ch0", "com0", sizeof buffer, buffer); },
        [&] { return kzSwitchHX6_SetPath(vi, "ch0->com0"); },
        [&] { return kzSwitchHX6_CanConnect(vi, "ch0", "com0", &value); },
        [&] { return kzSwitchHX6_IsDebounced(vi, &flag); },
        [&] { return kzSwitchHX6_WaitForDebounce(vi, 10); },
        [&] { return kzSwitchHX6_GetChannelName(vi, 1, sizeof buffer, buffer); },
        [&] { return kzSwitchHX6_GetRelayName(vi, 1, sizeof buffer, buffer); },
        [&] { return kzSwitchHX6_GetRelayCount(vi, "K1", &value); },
        [&] { return kzSwitchHX6_GetRelayPosition(vi, "K1", &value); },
        [&] { return kzSwitchHX6_RelayControl(vi, "K1", kClose); },
    };
    for (size_t index = 0; index < exports.size(); ++index) {
        EXPECT_EQ(kInvalidSession, exports[index]()) << "export " << index;
    }
    // Only the connect record is checked, and it must stay empty, because the refusal has to
    // happen before any core call.
    EXPECT_TRUE(coreCalls().connect.empty());
}

}  // namespace
