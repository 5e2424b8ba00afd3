/*
 * Checks that a failed call's error record lands either in the open session's own store or in the
 * process store read through handle 0, and that the two stay apart. It also checks that a handle
 * missing from the table reads and clears the process store, and that `getLastErrorJSON` always
 * returns the full size it needs. `SetUp` registers one `RecordingSession` in the process-wide
 * `sessionManager()` under its mutex, and `TearDown` removes it. `fail()` runs a throwing lambda
 * through `framed()`, and whether the frame looked up the session decides which store gets the
 * record.
 */
#include "kzhx6/session/LastError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "kzhx6/session/SessionTable.h"
#include "kzhx6/session/TestSessions.h"

namespace kzhx6 {
namespace {

// One open session in the process-wide table, removed again at the end.
class LastErrorTest : public testing::Test {
protected:
    void SetUp() override {
        // Empties the process store so a record left by an earlier test cannot show up in reads of
        // handle 0.
        clearLastError(0);
        // `add` and `remove` are called with the manager's mutex held, as the other tests in this
        // document do.
        boost::lock_guard<SessionManager::Mutex> lock(sessionManager().mutex());
        SessionPtr session(new RecordingSession("with a store", events_));
        // The local `SessionPtr` drops its reference when `SetUp` returns; the table's own
        // reference keeps the session alive until `TearDown`.
        handle_ = sessionManager().add(session.get());
    }

    void TearDown() override {
        boost::lock_guard<SessionManager::Mutex> lock(sessionManager().mutex());
        sessionManager().remove(handle_);
    }

    // A failing call without a record; on the session when onSession.
    void fail(bool onSession, const char* what) {
        framed(nullptr, [&](ErrorHandler& frame) {
            if (onSession) {
                // Looking the session up through the frame is what sends the error to the
                // session's store; without it the exception is recorded for the process.
                frame.getSessionForHandle(handle_);
            }
            throw std::runtime_error(what);
        });
    }

    static std::string read(uint64_t handle) {
        // Zero-filled so the returned string ends at a terminator even if nothing is written.
        char buffer[1024] = {};
        getLastErrorJSON(handle, buffer, sizeof buffer);
        return buffer;
    }

    static std::string whatOf(const std::string& text) {
        return kztest::stringMember(text.c_str(), "std_exception_what");
    }

    SessionEvents events_;
    uint64_t handle_ = 0;
};

TEST_F(LastErrorTest, ASessionAndTheProcessKeepSeparateStores) {
    // A session that never failed reports a size of 0, while a cleared one reads back as "{}".
    EXPECT_EQ(getLastErrorJSON(handle_, nullptr, 0), 0u);
    fail(true, "session");
    fail(false, "process");
    EXPECT_EQ(whatOf(read(handle_)), "session");
    EXPECT_EQ(whatOf(read(0)), "process");

    clearLastError(handle_);
    EXPECT_EQ(read(handle_), "{}");
    EXPECT_EQ(whatOf(read(0)), "process");
}

TEST_F(LastErrorTest, AStaleHandleReadsAndClearsTheProcessStore) {
    // Assumed not to be in the table, so it falls back to the process store instead of failing.
    const uint64_t stale = handle_ + 1000;
    fail(false, "process");
    fail(true, "session");
    EXPECT_EQ(whatOf(read(stale)), "process");
    clearLastError(stale);
    EXPECT_EQ(read(0), "{}");
    EXPECT_EQ(whatOf(read(handle_)), "session");
}

TEST_F(LastErrorTest, TheSizeIsReportedWhateverTheBuffer) {
    fail(false, "sized");
    const std::string text = read(0);
    ASSERT_FALSE(text.empty());
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // With a null buffer nothing is written, yet the result is still the text length plus one for
    // the terminator.
    EXPECT_EQ(getLastErrorJSON(0, nullptr, sizeof buffer), text.size() + 1);
    EXPECT_EQ(getLastErrorJSON(0, buffer, 0), text.size() + 1);
    EXPECT_EQ(buffer[0], 'x');
    // Four bytes take three characters and a terminator, and the return value still reports the
    // whole size.
    EXPECT_EQ(getLastErrorJSON(0, buffer, sizeof buffer), text.size() + 1);
    EXPECT_EQ(std::string(buffer), text.substr(0, 3));
}

}  // namespace
}  // namespace kzhx6
