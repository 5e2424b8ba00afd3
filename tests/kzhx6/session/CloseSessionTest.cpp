/*
 * Checks closeSession against the process-wide session table. Sessions go in as RecordingSession
 * objects that count their prepare and destroy calls in the fixture's SessionEvents. The tests
 * cover unknown handles, a warning or an error already present in the caller's status record, and
 * a session that a call in flight still references. SetUp clears the global last error, so
 * globalText shows only what the current test recorded.
 */
#include "kzhx6/session/CloseSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

#include "kzhx6/session/LastError.h"
#include "kzhx6/session/SessionTable.h"
#include "kzhx6/session/TestSessions.h"
#include "support/OwnedStatus.h"

namespace kzhx6 {
namespace {

using kztest::OwnedStatus;

// Sessions entered into the process-wide table the way an open does.
class CloseSessionTest : public testing::Test {
protected:
    void SetUp() override { clearLastError(0); }

    uint64_t open(const char* name) {
        // The table's mutex is held around add, as an open does; the local SessionPtr drops its
        // reference on return, and the table's entry keeps the session alive.
        boost::lock_guard<SessionManager::Mutex> lock(sessionManager().mutex());
        SessionPtr session(new RecordingSession(name, events_));
        return sessionManager().add(session.get());
    }

    static bool isOpen(uint64_t handle) {
        SessionPtr found;
        // find fills found only when the handle is in the table; an empty pointer means closed or
        // never opened.
        sessionManager().find(handle, found);
        return static_cast<bool>(found);
    }

    static std::string globalText() {
        // Zero-filled, so the text is terminated even when nothing is written.
        char buffer[1024] = {};
        getLastErrorJSON(0, buffer, sizeof buffer);
        return buffer;
    }

    SessionEvents events_;
};

TEST_F(CloseSessionTest, AHandleNotOpenFailsTheSameWayEveryTime) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Two closes of a handle that was never opened must return the same code; the stored error
        // carries component and translator but empty ordered data.
        EXPECT_EQ(closeSession(999, nullptr), internalSoftwareErrorInvalidSessionHandle);
    }
    const std::string text = globalText();
    const kztest::RaisedError error =
        detailsOf(internalSoftwareErrorInvalidSessionHandle, text.c_str());
    EXPECT_EQ(error.errorConstant, "internalSoftwareErrorInvalidSessionHandle");
    EXPECT_EQ(error.component, "kzhx6");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData, "[]");
}

TEST_F(CloseSessionTest, ClosingReturnsTheIncomingWarningAndDestroysTheSession) {
    const uint64_t handle = open("to close");
    // A positive incoming code counts as a warning: the close goes ahead, returns 7 unchanged,
    // writes no JSON, and prepares and destroys the session once each.
    OwnedStatus status(7);
    EXPECT_EQ(closeSession(handle, &status), 7);
    EXPECT_EQ(status.json, nullptr);
    EXPECT_EQ(events_.prepared.load(), 1);
    EXPECT_EQ(events_.destroyed.load(), 1);
    EXPECT_FALSE(isOpen(handle));
    EXPECT_EQ(closeSession(handle, nullptr), internalSoftwareErrorInvalidSessionHandle);
}

TEST_F(CloseSessionTest, AnIncomingErrorLeavesTheSessionOpen) {
    const uint64_t handle = open("kept open");
    OwnedStatus status(-5);
    // A negative incoming code is returned as it is, and the session is neither prepared nor
    // removed; a close without a record then succeeds and destroys it.
    EXPECT_EQ(closeSession(handle, &status), -5);
    EXPECT_EQ(status.json, nullptr);
    EXPECT_TRUE(isOpen(handle));
    EXPECT_EQ(closeSession(handle, nullptr), 0);
    EXPECT_EQ(events_.destroyed.load(), 1);
}

TEST_F(CloseSessionTest, CloseWaitsForTheCallsInFlight) {
    const uint64_t handle = open("busy");
    SessionPtr inFlight;
    // This second reference stands for a call still running on the session.
    sessionManager().find(handle, inFlight);
    ASSERT_TRUE(inFlight);

    int32_t result = 1;
    std::thread closer([&] { result = closeSession(handle, nullptr); });
    // Close removes the entry before it prepares and waits: no lookup finds the handle any
    // more, although the session still lives.
    while (events_.prepared.load() == 0) {
        std::this_thread::yield();
    }
    // Once prepare has run, the handle is already out of the table, but the session is not yet
    // destroyed because inFlight still holds it.
    EXPECT_FALSE(isOpen(handle));
    EXPECT_EQ(events_.destroyed.load(), 0);
    // Dropping the last outside reference lets the waiting close finish, return 0 and destroy the
    // session exactly once.
    inFlight.reset();
    closer.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(events_.destroyed.load(), 1);
}

}  // namespace
}  // namespace kzhx6
