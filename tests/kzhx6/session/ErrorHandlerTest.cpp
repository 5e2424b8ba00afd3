/*
 * Checks the ErrorHandler frame that atat::runFramed wraps around a body, using a private
 * SessionManager and global ErrorStore. An incoming error code is returned without running the
 * body. Each kind of exception thrown by the body is mapped to a result code and an error record.
 * The error record goes to the caller's status if one is given, otherwise to the store of a
 * session looked up in the frame, otherwise to the global store. Further tests count the session
 * references a frame holds, and check that a caller's own grow function is used when the frame
 * copies into the caller's record.
 */
#include "kzhx6/session/ErrorHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzhx6/session/SessionTable.h"
#include "kzhx6/session/TestSessions.h"
#include "support/OwnedStatus.h"

namespace kzhx6 {
namespace {

constexpr int32_t kBodyError = static_cast<int32_t>(0xBFFA0010u);

[[noreturn]] void raiseBodyError(const char* comment) {
    // Raises an error under the KZHX6_ERR_INVALID_VALUE constant with one comment entry, so tests
    // can tell errors apart by their ordered data.
    kzerr::ErrorBuilder error(kBodyError, KZ_ERROR_LOCATION("KZHX6_ERR_INVALID_VALUE"));
    error.data().addComment(comment);
    error.raise();
}

// A status record released at the end of the test.
using kztest::OwnedStatus;

// A frame over a table and a global store of the test's own.
class ErrorHandlerTest : public testing::Test {
protected:
    ~ErrorHandlerTest() override {
        // Removes the fixture's session under the same mutex that add used, before manager_ itself
        // is destroyed.
        boost::lock_guard<SessionManager::Mutex> lock(manager_.mutex());
        manager_.remove(handle_);
    }

    int32_t run(kzerr::Status* status, const std::function<void(ErrorHandler&)>& body) {
        // Each call is one framed API call; status may be null, in which case the error falls back
        // to a session's store or the global store.
        return atat::runFramed<ErrorHandler>(manager_, globalStore_, status, body);
    }

    uint64_t openSession() {
        boost::lock_guard<SessionManager::Mutex> lock(manager_.mutex());
        SessionPtr session(new RecordingSession("framed", events_));
        handle_ = manager_.add(session.get());
        // session_ is a raw pointer used to read the session's own error store; the table's
        // reference keeps it valid after the local SessionPtr is gone.
        session_ = static_cast<Session*>(session.get());
        return handle_;
    }

    static std::string textOf(atat::ErrorStore& store) { return store.getAsString(); }

    SessionEvents events_;
    SessionManager manager_;
    atat::ErrorStore globalStore_;
    uint64_t handle_ = 0;
    Session* session_ = nullptr;
};

TEST_F(ErrorHandlerTest, AnIncomingErrorIsReturnedAndNothingRuns) {
    openSession();
    OwnedStatus status(-5);
    bool ran = false;
    // A negative incoming code stops the frame before the body: the body does not run, the record
    // is untouched, and neither store receives anything.
    EXPECT_EQ(run(&status, [&](ErrorHandler&) { ran = true; }), -5);
    EXPECT_FALSE(ran);
    EXPECT_EQ(status.code, -5);
    EXPECT_EQ(status.json, nullptr);
    EXPECT_EQ(globalStore_.getAsJson(nullptr, 0), 0u);
    EXPECT_EQ(session_->lastErrors().getAsJson(nullptr, 0), 0u);
}

struct OutcomeCase {
    // One body outcome: the incoming code, the body, the code expected both as the result and in
    // status.code, and what the record must name.
    const char* name;
    int32_t incoming;
    std::function<void()> body;
    int32_t result;
    const char* errorConstant;  // null: the record stays as it came
    const char* what;           // "std_exception_what"; null: absent
};

std::ostream& operator<<(std::ostream& out, const OutcomeCase& c) {
    return out << c.name;
}

class FrameOutcomeTest : public ErrorHandlerTest,
                         public testing::WithParamInterface<OutcomeCase> {};

TEST_P(FrameOutcomeTest, TheResultAndTheCallersRecord) {
    const OutcomeCase& c = GetParam();
    OwnedStatus status(c.incoming);
    EXPECT_EQ(run(&status, [&](ErrorHandler&) { c.body(); }), c.result);
    // The frame writes its result into the record as well, so the two must agree.
    EXPECT_EQ(status.code, c.result);
    if (c.errorConstant == nullptr) {
        EXPECT_EQ(status.json, nullptr);
    } else {
        const kztest::RaisedError error = detailsOf(status.code, status.text());
        EXPECT_EQ(error.errorConstant, c.errorConstant);
        EXPECT_EQ(error.component, "kzhx6");
        // A member that is missing reads as an empty string, so a null what is compared with "".
        EXPECT_EQ(kztest::stringMember(status.text(), "std_exception_what"),
                  c.what != nullptr ? c.what : "");
    }
    // A call with a record never reaches a store.
    EXPECT_EQ(globalStore_.getAsJson(nullptr, 0), 0u);
}

// A warning survives success but is replaced by any error. std::bad_alloc maps to
// outOfMemoryError, any other std::exception to internalSoftwareError carrying its what(), and a
// non-standard throw such as 42 to internalSoftwareError without what.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FrameOutcomeTest,
    testing::Values(
        OutcomeCase{"Success", 0, [] {}, 0, nullptr, nullptr},
        OutcomeCase{"SuccessKeepsAWarning", 7, [] {}, 7, nullptr, nullptr},
        OutcomeCase{"OwnErrorReplacesAWarning", 7, [] { raiseBodyError("x"); }, kBodyError,
                    "KZHX6_ERR_INVALID_VALUE", nullptr},
        OutcomeCase{"OutOfMemory", 0, [] { throw std::bad_alloc(); }, Errors::outOfMemoryError,
                    "Errors::outOfMemoryError", "std::bad_alloc"},
        OutcomeCase{"StandardException", 0, [] { throw std::runtime_error("boom"); },
                    Errors::internalSoftwareError, "Errors::internalSoftwareError", "boom"},
        OutcomeCase{"ForeignException", 0, [] { throw 42; }, Errors::internalSoftwareError,
                    "Errors::internalSoftwareError", nullptr},
        OutcomeCase{"ThrownWarningIsDropped", 0,
                    [] {
                        kzerr::Exception warning;
                        // A kzerr::Exception whose status holds a positive code is a warning, so
                        // the frame drops it and returns 0 with no record.
                        warning.status().code = 3;
                        throw warning;
                    },
                    0, nullptr, nullptr}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST_F(ErrorHandlerTest, WithoutARecordAndASessionTheErrorGoesToTheGlobalStore) {
    // Without a record or a session, both errors reach the global store, but the second one does
    // not overwrite the first.
    EXPECT_EQ(run(nullptr, [](ErrorHandler&) { raiseBodyError("first"); }), kBodyError);
    EXPECT_EQ(run(nullptr, [](ErrorHandler&) { throw std::runtime_error("second"); }),
              Errors::internalSoftwareError);
    // The first error stays until the store is cleared.
    const std::string text = textOf(globalStore_);
    EXPECT_EQ(detailsOf(kBodyError, text.c_str()).orderedData,
              "[" + kztest::commentEntry("first") + "]");
}

TEST_F(ErrorHandlerTest, WithoutARecordTheFoundSessionsStoreTakesTheError) {
    const uint64_t handle = openSession();
    EXPECT_EQ(run(nullptr,
                  [&](ErrorHandler& frame) {
                      // Looking the session up inside the frame ties the frame to it, so the error
                      // lands in that session's lastErrors and the global store stays empty.
                      frame.getSessionForHandle(handle);
                      raiseBodyError("on the session");
                  }),
              kBodyError);
    EXPECT_EQ(globalStore_.getAsJson(nullptr, 0), 0u);
    const std::string text = textOf(session_->lastErrors());
    EXPECT_EQ(detailsOf(kBodyError, text.c_str()).orderedData,
              "[" + kztest::commentEntry("on the session") + "]");
}

TEST_F(ErrorHandlerTest, AHandleNotInTheTableFailsWithTranslatorDataOnly) {
    openSession();
    // Neither 0 nor 2 is the handle of the one open session, so each lookup fails with empty
    // ordered data.
    for (const uint64_t handle : {uint64_t{0}, uint64_t{2}}) {
        OwnedStatus status;
        EXPECT_EQ(run(&status, [&](ErrorHandler& frame) { frame.getSessionForHandle(handle); }),
                  Errors::invalidSessionHandleError);
        const kztest::RaisedError error = detailsOf(status.code, status.text());
        EXPECT_EQ(error.errorConstant, "Errors::invalidSessionHandleError");
        EXPECT_EQ(error.component, "kzhx6");
        EXPECT_EQ(error.translator, "pqlator_kzSwitch");
        EXPECT_EQ(error.orderedData, "[]");
    }
}

TEST_F(ErrorHandlerTest, TheBodyAndTheFrameHoldOneReferenceEach) {
    const uint64_t handle = openSession();
    int32_t during = 0;
    run(nullptr, [&](ErrorHandler& frame) {
        frame.getSessionForHandle(handle);
        // A second lookup in the same frame reuses the frame's reference.
        const SessionPtr session = frame.getSessionForHandle(handle);
        during = referencesOf(*session);
    });
    // 3 = table + frame + body; after the frame ends, only the table's reference remains, whether
    // the body returns or throws.
    EXPECT_EQ(during, 3) << "table, frame and body";
    EXPECT_EQ(referencesOf(*session_), 1);
    run(nullptr, [&](ErrorHandler& frame) {
        frame.getSessionForHandle(handle);
        throw std::runtime_error("failed");
    });
    EXPECT_EQ(referencesOf(*session_), 1);
}

// A caller in another deliverable: its record grows through its own buffer manager.
bool foreignGrow(kzerr_Status* self, uint32_t size) {
    // A size of 0 frees the buffer and empties the record; a size within the capacity needs
    // nothing; otherwise the buffer is reallocated, and on failure the old buffer and capacity
    // stay as they were.
    if (size == 0) {
        std::free(self->json);
        self->json = nullptr;
        self->capacity = 0;
        return true;
    }
    if (size <= self->capacity) {
        return true;
    }
    char* text = static_cast<char*>(std::realloc(self->json, size));
    if (text == nullptr) {
        return false;
    }
    if (self->json == nullptr) {
        // Only a first allocation is given "{}", so it starts as valid JSON; a regrown buffer
        // keeps its text, because realloc copies it.
        std::strcpy(text, "{}");
    }
    self->json = text;
    self->capacity = size;
    return true;
}

TEST_F(ErrorHandlerTest, AForeignRecordReceivesACopyThroughItsOwnBufferManager) {
    OwnedStatus status(7);
    // The record starts with warning 7 and the caller's grow function; the frame must replace the
    // code with the body's error and write the details through foreignGrow, leaving grow as it
    // found it.
    status.grow = &foreignGrow;
    EXPECT_EQ(run(&status, [](ErrorHandler&) { raiseBodyError("copied"); }), kBodyError);
    EXPECT_EQ(status.grow, &foreignGrow);
    EXPECT_EQ(detailsOf(status.code, status.text()).orderedData,
              "[" + kztest::commentEntry("copied") + "]");
}

}  // namespace
}  // namespace kzhx6
