// Switching, relay and attribute exports on simulated sessions of a matrix and a mux.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ExportCodes.h"
#include "ExportTestSupport.h"
#include "kzhx6.h"

namespace {

using namespace kzhx6test::codes;

using kzhx6test::CallerStatus;
using kzhx6test::detailsOf;
using kzhx6test::lastError;

// Returned by getPath when the two channels have no connection between them, even for a size-only
// query.
constexpr int32_t kNoSuchPath = static_cast<int32_t>(0xBFFA2008u);
// Returned by setRelayCounts on a simulated session.
constexpr int32_t kFunctionNotSupported = static_cast<int32_t>(0xBFFA0011u);

// Path capabilities that canConnect reports.
constexpr int32_t kPathAvailable = 1;
// Reported once the two channels are already connected.
constexpr int32_t kPathExists = 2;
// Reported for a channel paired with itself.
constexpr int32_t kPathUnsupported = 3;

// Actions for relayControl; any other value, such as 22, is refused with kInvalidValue.
constexpr int32_t kOpen = 20;
constexpr int32_t kClose = 21;
// Values that getRelayPositions writes per relay.
constexpr int32_t kPositionOpen = 10;
constexpr int32_t kPositionClosed = 11;

// One simulated topology and the names the parameterised tests use on it. channelCount and
// relayCount are the 1-based indices of lastChannel and the last relay, firstRelay is the name at
// index 1, and model is the string the model attribute reads back.
struct Layout {
    const char* topology;
    const char* first;   // a channel ...
    const char* second;  // ... that the first connects to over one relay
    const char* relay;   // that relay
    const char* lastChannel;
    uint64_t channelCount;
    const char* firstRelay;
    uint64_t relayCount;
    const char* model;
};

// Order matters: the instantiation names index 0 "Matrix", and the non-parameterised tests below
// use kLayouts[0] with names such as "r0->c0" and "K0_0".
const Layout kLayouts[] = {
    {"6620/2-Wire 4x64 Matrix", "r1", "c7", "K1_7", "c63", 68, "K0_0", 256, "KZ PXIe-6620"},
    {"6611/2-Wire Dual 32x1 Mux", "ch40", "com1", "K40", "com1", 66, "K0", 79, "KZ PXIe-6611"},
};

// Opens a simulated session for the parameter's topology before each test and closes it
// afterwards, so a test body must leave the session open for TearDown.
class SessionOf : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override {
        // No handle exists yet, so a failure is read from the process-wide store with handle 0.
        ASSERT_EQ(kzhx6_openSimulated(nullptr, GetParam().topology, &session_, nullptr), 0)
            << lastError(0);
    }
    void TearDown() override { EXPECT_EQ(kzhx6_closeSession(session_, nullptr), 0); }

    // Builds the route text, e.g. "r1->c7" for the matrix or "ch40->com1" for the mux.
    std::string connection() const {
        return std::string(GetParam().first) + "->" + GetParam().second;
    }
    // The -1 start value matches neither position, so a failed read cannot pass as open or closed.
    int32_t position(const char* relay) {
        int32_t value = -1;
        EXPECT_EQ(kzhx6_getRelayPositions(session_, relay, &value, nullptr), 0)
            << lastError(session_);
        return value;
    }
    // Starts at -1 for the same reason as position(), so a failed call matches no capability.
    int32_t capability() {
        int32_t value = -1;
        EXPECT_EQ(kzhx6_canConnect(session_, GetParam().first, GetParam().second, &value, nullptr),
                  0)
            << lastError(session_);
        return value;
    }
    // Uses the two-call pattern: size 0 with a null buffer reports the size including the
    // terminator, then a buffer of that size is filled. For "r1->c7", needed is 7, and pop_back
    // drops the trailing NUL so the text compares equal to connection().
    std::string path() {
        size_t needed = 0;
        EXPECT_EQ(kzhx6_getPath(session_, GetParam().first, GetParam().second, 0, &needed, nullptr,
                                nullptr),
                  0);
        std::string text(needed, '#');
        EXPECT_EQ(kzhx6_getPath(session_, GetParam().first, GetParam().second, text.size(), &needed,
                                text.data(), nullptr),
                  0);
        text.pop_back();
        return text;
    }

    uint64_t session_ = 0;
};

// Walks one route through its states: available, connected with its relay closed, disconnected
// with no path, set again explicitly, then cleared by disconnectAll.
TEST_P(SessionOf, ConnectsAlongThePathAndDisconnectsAgain) {
    const Layout& layout = GetParam();
    EXPECT_EQ(capability(), kPathAvailable);
    ASSERT_EQ(kzhx6_connect(session_, connection().c_str(), nullptr), 0) << lastError(session_);
    EXPECT_EQ(capability(), kPathExists);
    EXPECT_EQ(path(), connection());
    EXPECT_EQ(position(layout.relay), kPositionClosed);

    // A channel is connected to itself never.
    int32_t self = -1;
    EXPECT_EQ(kzhx6_canConnect(session_, layout.first, layout.first, &self, nullptr), 0);
    EXPECT_EQ(self, kPathUnsupported);

    ASSERT_EQ(kzhx6_disconnect(session_, connection().c_str(), nullptr), 0);
    EXPECT_EQ(position(layout.relay), kPositionOpen);
    size_t needed = 0;
    // After disconnect, even the size-only query fails, so the path is gone rather than empty.
    EXPECT_EQ(kzhx6_getPath(session_, layout.first, layout.second, 0, &needed, nullptr, nullptr),
              kNoSuchPath);

    // An explicit path, then everything back to the initial state.
    const std::string explicitPath = connection();
    // setPath takes the same "a->b" text that connect does and closes the same relay.
    ASSERT_EQ(kzhx6_setPath(session_, explicitPath.c_str(), nullptr), 0) << lastError(session_);
    EXPECT_EQ(position(layout.relay), kPositionClosed);
    // Clearing everything also opens the relay that setPath closed, so the route is available
    // again as at the start.
    ASSERT_EQ(kzhx6_disconnectAll(session_, nullptr), 0);
    EXPECT_EQ(position(layout.relay), kPositionOpen);
    EXPECT_EQ(capability(), kPathAvailable);
    // A settle wait on a session with nothing switching returns success.
    EXPECT_EQ(kzhx6_waitForSettle(session_, 1000, nullptr), 0);
}

// A buffer one byte short still gives success and a terminated prefix: for "r1->c7" (6 characters,
// needed 7), a 6-byte buffer reads back "r1->c".
TEST_P(SessionOf, CutsTextResultsToTheCallersBuffer) {
    const Layout& layout = GetParam();
    ASSERT_EQ(kzhx6_connect(session_, connection().c_str(), nullptr), 0);
    const std::string full = connection();

    size_t needed = 0;
    EXPECT_EQ(kzhx6_getPath(session_, layout.first, layout.second, 0, &needed, nullptr, nullptr),
              0);
    EXPECT_EQ(needed, full.size() + 1);
    std::vector<char> shortBuffer(full.size(), '#');
    EXPECT_EQ(kzhx6_getPath(session_, layout.first, layout.second, shortBuffer.size(), &needed,
                            shortBuffer.data(), nullptr),
              0);
    EXPECT_EQ(std::string(shortBuffer.data()), full.substr(0, full.size() - 1));

    // A missing size pointer is refused even when a buffer is given.
    CallerStatus noSize;
    EXPECT_EQ(kzhx6_getPath(session_, layout.first, layout.second, 4, nullptr, shortBuffer.data(),
                            &noSize),
              kNullPointer);
    CallerStatus noBuffer;
    // A null buffer with a nonzero size is refused as well; only size 0 may come without a buffer.
    EXPECT_EQ(kzhx6_getChannelName(session_, 1, 4, &needed, nullptr, &noBuffer), kNullPointer);

    // Size only, with no buffer at all.
    needed = 0;
    EXPECT_EQ(kzhx6_getRelayName(session_, 1, 0, &needed, nullptr, nullptr), 0);
    // For the matrix, "K0_0" needs 5 bytes; for the mux, "K0" needs 3.
    EXPECT_EQ(needed, std::string(layout.firstRelay).size() + 1);
}

// Channel and relay indices run from 1 to their counts; index 0 and count + 1 are refused for both
// kinds of name.
TEST_P(SessionOf, NamesChannelsAndRelaysFromOne) {
    const Layout& layout = GetParam();
    char name[32];
    size_t needed = 0;
    EXPECT_EQ(
        kzhx6_getChannelName(session_, layout.channelCount, sizeof name, &needed, name, nullptr),
        0);
    EXPECT_STREQ(name, layout.lastChannel);
    EXPECT_EQ(kzhx6_getRelayName(session_, 1, sizeof name, &needed, name, nullptr), 0);
    EXPECT_STREQ(name, layout.firstRelay);
    // Only the return code is checked at the last relay index, since Layout holds no name for that
    // relay.
    EXPECT_EQ(kzhx6_getRelayName(session_, layout.relayCount, sizeof name, &needed, name, nullptr),
              0);

    // Each entry picks getRelayName when relay is true and getChannelName otherwise.
    const struct {
        bool relay;
        uint64_t index;
    } refused[] = {
        {false, 0}, {false, layout.channelCount + 1}, {true, 0}, {true, layout.relayCount + 1}};
    for (const auto& entry : refused) {
        CallerStatus status;
        const int32_t code =
            entry.relay
                ? kzhx6_getRelayName(session_, entry.index, sizeof name, &needed, name, &status)
                : kzhx6_getChannelName(session_, entry.index, sizeof name, &needed, name, &status);
        EXPECT_EQ(code, kInvalidValue) << entry.relay << " " << entry.index;
        // The refusal is also described by its usage type in the ordered data of the status
        // record.
        EXPECT_NE(detailsOf(status).orderedData.find("kUsageTypeInvalidValue"), std::string::npos);
    }
}

// relayControl and getRelayPositions take a comma-separated list, and positions come back in list
// order, so the array needs one slot per name.
TEST_P(SessionOf, DrivesSingleRelays) {
    const Layout& layout = GetParam();
    const std::string relays = std::string(layout.firstRelay) + "," + layout.relay;
    ASSERT_EQ(kzhx6_relayControl(session_, relays.c_str(), kClose, nullptr), 0)
        << lastError(session_);
    int32_t positions[2] = {0, 0};
    // Both relays closed by one call show up in the two slots, in list order.
    ASSERT_EQ(kzhx6_getRelayPositions(session_, relays.c_str(), positions, nullptr), 0);
    EXPECT_EQ(positions[0], kPositionClosed);
    EXPECT_EQ(positions[1], kPositionClosed);

    // An unknown action changes no relay.
    EXPECT_EQ(kzhx6_relayControl(session_, relays.c_str(), 22, nullptr), kInvalidValue);
    // The refused action left the earlier close in place.
    EXPECT_EQ(position(layout.relay), kPositionClosed);

    // Opening one relay of the pair leaves the other closed.
    ASSERT_EQ(kzhx6_relayControl(session_, layout.relay, kOpen, nullptr), 0);
    EXPECT_EQ(position(layout.relay), kPositionOpen);
    EXPECT_EQ(position(layout.firstRelay), kPositionClosed);
    // A null positions pointer is refused even for a single known relay.
    EXPECT_EQ(kzhx6_getRelayPositions(session_, layout.relay, nullptr, nullptr), kNullPointer);
}

// Simulated relays report zero operation counts and refuse to have them written.
TEST_P(SessionOf, ASimulatedModuleCountsNothing) {
    const Layout& layout = GetParam();
    const std::string relays = std::string(layout.firstRelay) + "," + layout.relay;
    // The 7s show that the read overwrote both slots with 0.
    uint32_t read[2] = {7, 7};
    ASSERT_EQ(kzhx6_getRelayCounts(session_, relays.c_str(), read, nullptr), 0)
        << lastError(session_);
    EXPECT_EQ(read[0], 0u);
    EXPECT_EQ(read[1], 0u);
    // 4000000000u still fits a uint32_t; the refusal comes from the simulation, not from the
    // value.
    const uint32_t written[2] = {17, 4000000000u};
    EXPECT_EQ(kzhx6_setRelayCounts(session_, relays.c_str(), written, nullptr),
              kFunctionNotSupported);

    CallerStatus status;
    // The null counts pointer is reported, not the unknown relay name, so the pointer is checked
    // first.
    EXPECT_EQ(kzhx6_getRelayCounts(session_, "no such relay", nullptr, &status), kNullPointer);
    EXPECT_NE(detailsOf(status).json.find("relayCounts ptr is null"), std::string::npos);
}

// Module attributes come back for the topology, and a channel attribute can be named in any letter
// case with blanks around it.
TEST_P(SessionOf, ReadsAndWritesItsAttributes) {
    const Layout& layout = GetParam();
    int32_t channels = 0;
    // The channel count comes back as an int32 and must match channelCount.
    EXPECT_EQ(kzhx6_getAttributeInt32(session_, nullptr, 1050203, &channels, nullptr), 0);
    EXPECT_EQ(static_cast<uint64_t>(channels), layout.channelCount);
    char model[32];
    size_t needed = 0;
    EXPECT_EQ(
        kzhx6_getAttributeString(session_, " ", 1050512, model, sizeof model, &needed, nullptr), 0);
    EXPECT_STREQ(model, layout.model);

    // A channel's own attribute, named in other letter case with blanks around it.
    const std::string spelled = " " + std::string(layout.first) + "\t";
    std::string upper = spelled;
    for (char& c : upper) {
        // The cast to unsigned char keeps std::toupper defined for every char value.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    bool isSource = true;
    // The flag is set through the upper-case, padded spelling and read back through the plain
    // name, then stays false on the second channel.
    ASSERT_EQ(kzhx6_setAttributeBoolean(session_, upper.c_str(), 1250001, true, nullptr), 0)
        << lastError(session_);
    EXPECT_EQ(kzhx6_getAttributeBoolean(session_, layout.first, 1250001, &isSource, nullptr), 0);
    EXPECT_TRUE(isSource);
    EXPECT_EQ(kzhx6_getAttributeBoolean(session_, layout.second, 1250001, &isSource, nullptr), 0);
    EXPECT_FALSE(isSource);
}

INSTANTIATE_TEST_SUITE_P(Topologies, SessionOf, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             // Test names come from the index, so they follow the order of
                             // kLayouts.
                             return info.index == 0 ? std::string("Matrix") : std::string("Mux");
                         });

// Every switching and attribute export, called with the given handle and status record.
std::vector<std::function<int32_t(uint64_t, kzerr_Status*)>> everySessionCall() {
    // The lambdas capture nothing, so their out-parameters live in function statics that outlast
    // the call. Every lambda shares these buffers, and the names used ("K0_0", "r0->c0") are those
    // of the matrix in kLayouts[0].
    static uint32_t counts[1];
    static int32_t positions[1];
    static char text[16];
    static size_t needed;
    static uint32_t u32;
    static int32_t i32;
    static double real;
    static bool flag;
    return {
        [](uint64_t s, kzerr_Status* st) { return kzhx6_getRelayCounts(s, "K0_0", counts, st); },
        [](uint64_t s, kzerr_Status* st) { return kzhx6_setRelayCounts(s, "K0_0", counts, st); },
        [](uint64_t s, kzerr_Status* st) { return kzhx6_relayControl(s, "K0_0", kClose, st); },
        [](uint64_t s, kzerr_Status* st) {
            return kzhx6_getRelayName(s, 1, sizeof text, &needed, text, st);
        },
        [](uint64_t s, kzerr_Status* st) {
            return kzhx6_getRelayPositions(s, "K0_0", positions, st);
        },
        [](uint64_t s, kzerr_Status* st) { return kzhx6_connect(s, "r0->c0", st); },
        [](uint64_t s, kzerr_Status* st) { return kzhx6_disconnect(s, "r0->c0", st); },
        [](uint64_t s, kzerr_Status* st) { return kzhx6_disconnectAll(s, st); },
        [](uint64_t s, kzerr_Status* st) {
            return kzhx6_getChannelName(s, 1, sizeof text, &needed, text, st);
        },
        [](uint64_t s, kzerr_Status* st) { return kzhx6_canConnect(s, "r0", "c0", positions, st); },
        [](uint64_t s, kzerr_Status* st) { return kzhx6_waitForSettle(s, 100, st); },
        [](uint64_t s, kzerr_Status* st) {
            return kzhx6_getPath(s, "r0", "c0", sizeof text, &needed, text, st);
        },
        [](uint64_t s, kzerr_Status* st) { return kzhx6_setPath(s, "r0->c0", st); },
        [](uint64_t s, kzerr_Status* st) {
            return kzhx6_getAttributeUInt32(s, nullptr, 1250018, &u32, st);
        },
        [](uint64_t s, kzerr_Status* st) {
            return kzhx6_setAttributeUInt32(s, nullptr, 1250018, 1, st);
        },
        [](uint64_t s, kzerr_Status* st) {
            return kzhx6_getAttributeInt32(s, nullptr, 1250018, &i32, st);
        },
        [](uint64_t s, kzerr_Status* st) {
            return kzhx6_setAttributeInt32(s, nullptr, 1250018, 1, st);
        },
        [](uint64_t s, kzerr_Status* st) {
            return kzhx6_getAttributeDouble(s, nullptr, 1250004, &real, st);
        },
        [](uint64_t s, kzerr_Status* st) {
            return kzhx6_setAttributeDouble(s, nullptr, 1250004, 0.001, st);
        },
        [](uint64_t s, kzerr_Status* st) {
            return kzhx6_getAttributeString(s, nullptr, 1050512, text, sizeof text, &needed, st);
        },
        [](uint64_t s, kzerr_Status* st) {
            return kzhx6_setAttributeString(s, nullptr, 1050512, "x", st);
        },
        [](uint64_t s, kzerr_Status* st) {
            return kzhx6_getAttributeBoolean(s, nullptr, 1250002, &flag, st);
        },
        [](uint64_t s, kzerr_Status* st) {
            return kzhx6_setAttributeBoolean(s, nullptr, 1200247, false, st);
        },
    };
}

// With a status record that already holds an error, each export returns that code untouched and
// fills no JSON. After the session is closed, each export refuses the stale handle.
TEST(SessionExports, RefuseAClosedHandleAndKeepAnIncomingError) {
    uint64_t session = 0;
    ASSERT_EQ(kzhx6_openSimulated(nullptr, kLayouts[0].topology, &session, nullptr), 0);
    // Closing K3_3 first lets the later read show that state set before the loop survives it.
    ASSERT_EQ(kzhx6_relayControl(session, "K3_3", kClose, nullptr), 0);
    const auto calls = everySessionCall();
    for (size_t call = 0; call < calls.size(); ++call) {
        // An error on entry is returned as it is and nothing runs.
        CallerStatus failed(-5);
        // The list closes K0_0 and connects r0->c0; the positions read below show that neither
        // ran.
        EXPECT_EQ(calls[call](session, &failed), -5) << call;
        EXPECT_EQ(failed.json, nullptr) << call;
    }
    int32_t positions[2] = {0, 0};
    ASSERT_EQ(kzhx6_getRelayPositions(session, "K0_0,K3_3", positions, nullptr), 0);
    // K0_0 is still open and K3_3 still closed, so no call in the loop switched anything.
    EXPECT_EQ(positions[0], kPositionOpen);
    EXPECT_EQ(positions[1], kPositionClosed);
    ASSERT_EQ(kzhx6_closeSession(session, nullptr), 0);

    for (size_t call = 0; call < calls.size(); ++call) {
        CallerStatus status;
        // session still holds the value of the closed handle, which is refused like an unknown
        // one.
        EXPECT_EQ(calls[call](session, &status), kInvalidSessionHandle) << call;
        EXPECT_EQ(detailsOf(status).errorConstant, "Errors::invalidSessionHandleError") << call;
    }
}

// Handle 0 belongs to no session, so with no record the error lands in the process-wide store.
TEST(SessionExports, AnUnknownHandleIsReportedInTheProcessWideStore) {
    // Clearing first ensures the text read below comes from this call and not an earlier test.
    kzhx6_clearLastError(0);
    EXPECT_EQ(kzhx6_connect(0, "a->b", nullptr), kInvalidSessionHandle);
    // detailsOf parses the stored text together with the code to give the error's fields.
    const kztest::RaisedError stored = detailsOf(kInvalidSessionHandle, lastError(0).c_str());
    EXPECT_EQ(stored.errorConstant, "Errors::invalidSessionHandleError");
    EXPECT_EQ(stored.component, "kzhx6");
    EXPECT_EQ(stored.translator, "pqlator_kzSwitch");
}

// A positive code in the record acts as a warning: the call still runs, returns that code on
// success and leaves the record's code as it was.
TEST(SessionExports, ASuccessReturnsTheWarningTheRecordHeld) {
    uint64_t session = 0;
    ASSERT_EQ(kzhx6_openSimulated(nullptr, kLayouts[0].topology, &session, nullptr), 0);
    CallerStatus warned(7);
    EXPECT_EQ(kzhx6_connect(session, "r0->c0", &warned), 7);
    EXPECT_EQ(warned.code, 7);
    int32_t position = 0;
    EXPECT_EQ(kzhx6_getRelayPositions(session, "K0_0", &position, &warned), 7);
    // connect "r0->c0" closed K0_0 despite the warning, and a second call with the same record
    // still returns 7.
    EXPECT_EQ(position, kPositionClosed);
    EXPECT_EQ(kzhx6_closeSession(session, nullptr), 0);
}

// With no status record, a null out-pointer is stored under the session, and the process-wide
// store stays empty.
TEST(SessionExports, ASwitchingErrorWithoutARecordGoesToTheSessionsStore) {
    uint64_t session = 0;
    ASSERT_EQ(kzhx6_openSimulated(nullptr, kLayouts[0].topology, &session, nullptr), 0);
    kzhx6_clearLastError(0);
    int32_t* const noStatus = nullptr;
    EXPECT_EQ(kzhx6_canConnect(session, "r0", "c0", noStatus, nullptr), kNullPointer);
    EXPECT_NE(lastError(session).find("pathStatus ptr is null"), std::string::npos);
    // "{}" is what the process-wide store reads after clearing, since nothing was written there.
    EXPECT_EQ(lastError(0), "{}");
    EXPECT_EQ(kzhx6_closeSession(session, nullptr), 0);
}

// Switching from several threads beside attribute reads on one session: every thread's
// connections land, and at the end every relay is open again.
TEST(SessionExports, ThreadsShareOneSession) {
    uint64_t session = 0;
    ASSERT_EQ(kzhx6_openSimulated(nullptr, kLayouts[0].topology, &session, nullptr), 0);
    // Each switching thread connects and disconnects 40 times, and the reader makes 40 pairs of
    // reads.
    constexpr int kRounds = 40;
    std::vector<std::thread> threads;
    // One slot per thread (four switchers and the reader), so each thread increments only its own
    // counter.
    std::vector<int32_t> failures(5, 0);
    for (int row = 0; row < 4; ++row) {
        // row is captured by value because the loop variable changes before the thread runs.
        threads.emplace_back([&, row] {
            // The pairs are r0->c0, r1->c3, r2->c6 and r3->c9, so no two threads switch the same
            // relay.
            const std::string pair = "r" + std::to_string(row) + "->c" + std::to_string(row * 3);
            for (int round = 0; round < kRounds; ++round) {
                if (kzhx6_connect(session, pair.c_str(), nullptr) != 0 ||
                    kzhx6_disconnect(session, pair.c_str(), nullptr) != 0) {
                    ++failures[row];
                }
            }
        });
    }
    threads.emplace_back([&] {
        for (int round = 0; round < kRounds; ++round) {
            double settling = 0.0;
            bool debounced = false;
            if (kzhx6_getAttributeDouble(session, nullptr, 1250004, &settling, nullptr) != 0 ||
                kzhx6_getAttributeBoolean(session, nullptr, 1250002, &debounced, nullptr) != 0) {
                ++failures[4];
            }
        }
    });
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The session's store is printed to show the last error if any slot counted a failure.
    EXPECT_EQ(failures, std::vector<int32_t>(5, 0)) << lastError(session);
    int32_t positions[4] = {0, 0, 0, 0};
    // These are the relays of the four pairs, which each thread left open with its final
    // disconnect.
    ASSERT_EQ(kzhx6_getRelayPositions(session, "K0_0,K1_3,K2_6,K3_9", positions, nullptr), 0);
    for (const int32_t position : positions) {
        EXPECT_EQ(position, kPositionOpen);
    }
    EXPECT_EQ(kzhx6_closeSession(session, nullptr), 0);
}

// Runs on the matrix topology only, as the expected model and row count below are the matrix's.
class AttributesOf : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(kzhx6_openSimulated(nullptr, kLayouts[0].topology, &session_, nullptr), 0)
            << lastError(0);
    }
    void TearDown() override { EXPECT_EQ(kzhx6_closeSession(session_, nullptr), 0); }
    uint64_t session_ = 0;
};

TEST_F(AttributesOf, ASimulatedMatrix) {
    double temperature = -1.0;
    // The simulated matrix reports a temperature of exactly 0.
    EXPECT_EQ(kzhx6_getAttributeDouble(session_, nullptr, 1150019, &temperature, nullptr), 0);
    EXPECT_EQ(temperature, 0.0);

    char model[32];
    size_t needed = 0;
    ASSERT_EQ(
        kzhx6_getAttributeString(session_, "", 1050512, model, sizeof model, &needed, nullptr), 0);
    EXPECT_STREQ(model, "KZ PXIe-6620");
    // needed counts the terminator: 12 characters plus 1 gives 13.
    EXPECT_EQ(needed, sizeof "KZ PXIe-6620");

    // A null and an empty channel name both select the attribute without channel.
    int32_t rows = 0;
    int32_t rowsAgain = 0;
    EXPECT_EQ(kzhx6_getAttributeInt32(session_, nullptr, 1250018, &rows, nullptr), 0);
    EXPECT_EQ(kzhx6_getAttributeInt32(session_, "  ", 1250018, &rowsAgain, nullptr), 0);
    // A null name and a name of only blanks read the same module value, 4.
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(rowsAgain, 4);

    // A channel's attribute, named with blanks around it and in other letter case.
    bool isSource = true;
    // " R2 " matches r2, a channel whose flag starts false.
    EXPECT_EQ(kzhx6_getAttributeBoolean(session_, " R2 ", 1250001, &isSource, nullptr), 0)
        << lastError(session_);
    EXPECT_FALSE(isSource);
    // Set through "c5" and read back through "C5", so both spellings name one channel.
    ASSERT_EQ(kzhx6_setAttributeBoolean(session_, "c5", 1250001, true, nullptr), 0)
        << lastError(session_);
    EXPECT_EQ(kzhx6_getAttributeBoolean(session_, "C5", 1250001, &isSource, nullptr), 0);
    EXPECT_TRUE(isSource);

    double settling = 0.0;
    ASSERT_EQ(kzhx6_setAttributeDouble(session_, nullptr, 1250004, 0.05, nullptr), 0)
        << lastError(session_);
    EXPECT_EQ(kzhx6_getAttributeDouble(session_, nullptr, 1250004, &settling, nullptr), 0);
    // The settling time written is read back unchanged.
    EXPECT_DOUBLE_EQ(settling, 0.05);

    // A simulated module may drive any number of relays at once.
    bool infinite = false;
    ASSERT_EQ(kzhx6_setAttributeBoolean(session_, nullptr, 1200247, true, nullptr), 0);
    EXPECT_EQ(kzhx6_getAttributeBoolean(session_, nullptr, 1200247, &infinite, nullptr), 0);
    EXPECT_TRUE(infinite);
}

// Each case gives a refused call, its code and text that must appear in the JSON details. The
// order of cases shows which check wins: an unknown channel is reported before an unknown id, and
// a null value pointer before the unknown channel.
TEST_F(AttributesOf, Refusals) {
    double bandwidthBefore = 0.0;
    // Read before the refusals so the end can show the refused write changed nothing.
    ASSERT_EQ(kzhx6_getAttributeDouble(session_, nullptr, 1250005, &bandwidthBefore, nullptr), 0);
    uint32_t u32 = 0;
    double real = 0.0;
    char text[8];
    size_t needed = 0;
    const struct Case {
        const char* what;
        std::function<int32_t(kzerr_Status*)> call;
        int32_t code;
        const char* detail;  // in the JSON details
    } cases[] = {
        {"read-only double",
         [&](kzerr_Status* st) {
             return kzhx6_setAttributeDouble(session_, nullptr, 1250005, 1.0, st);
         },
         kNotSettable, "kUsageTypeAttributeIdentifier"},
        {"int32 read as uint32",
         [&](kzerr_Status* st) {
             return kzhx6_getAttributeUInt32(session_, nullptr, 1250018, &u32, st);
         },
         kWrongAttributeType, "kUsageTypeAttributeIdentifier"},
        {"unknown id",
         [&](kzerr_Status* st) {
             return kzhx6_getAttributeDouble(session_, nullptr, 999, &real, st);
         },
         kAttributeNotFound, "kUsageTypeAttributeIdentifier"},
        {"unknown channel before unknown id",
         [&](kzerr_Status* st) {
             return kzhx6_getAttributeDouble(session_, "c64", 999, &real, st);
         },
         kUnknownChannel, "kUsageTypePossibleValues"},
        {"null value before the channel",
         [&](kzerr_Status* st) {
             // c64 is unknown on the matrix, yet the null value pointer is reported first.
             return kzhx6_getAttributeBoolean(session_, "c64", 1250001, nullptr, st);
         },
         kNullPointer, "KZHX6_ERR_NULL_POINTER"},
        {"null size pointer",
         [&](kzerr_Status* st) {
             return kzhx6_getAttributeString(session_, nullptr, 1050512, text, sizeof text, nullptr,
                                             st);
         },
         kNullPointer, "bufferSizeNeeded ptr is null"},
        {"null string value",
         [&](kzerr_Status* st) {
             // A null string value surfaces as an internal software error carrying the exception
             // text.
             return kzhx6_setAttributeString(session_, nullptr, 1050512, nullptr, st);
         },
         kInternalSoftwareError, "std_exception_what"},
    };
    // On a mismatch, the full JSON is printed next to the case name.
    for (const Case& entry : cases) {
        CallerStatus status;
        EXPECT_EQ(entry.call(&status), entry.code) << entry.what;
        EXPECT_NE(detailsOf(status).json.find(entry.detail), std::string::npos)
            << entry.what << ": " << detailsOf(status).json;
    }
    // Without a record the error goes to the session's store.
    EXPECT_EQ(kzhx6_getAttributeBoolean(session_, nullptr, 1250002, nullptr, nullptr),
              kNullPointer);
    // With no record, the error text goes to the session's store.
    EXPECT_NE(lastError(session_).find("KZHX6_ERR_NULL_POINTER"), std::string::npos);

    double bandwidth = 0.0;
    EXPECT_EQ(kzhx6_getAttributeDouble(session_, nullptr, 1250005, &bandwidth, nullptr), 0);
    EXPECT_GT(bandwidth, 0.0);
    // The read-only attribute kept its value after the refused write.
    EXPECT_EQ(bandwidth, bandwidthBefore);
    // A null buffer with size 0 is allowed and reports the size with terminator: 13.
    EXPECT_EQ(kzhx6_getAttributeString(session_, nullptr, 1050512, nullptr, 0, &needed, nullptr),
              0);
    EXPECT_EQ(needed, sizeof "KZ PXIe-6620");
    EXPECT_EQ(
        kzhx6_getAttributeString(session_, nullptr, 1050512, text, sizeof text, &needed, nullptr),
        0);
    // An 8-byte buffer holds 7 characters and the terminator, so "KZ PXIe-6620" is cut to "KZ
    // PXIe".
    EXPECT_STREQ(text, "KZ PXIe");
}

}  // namespace
