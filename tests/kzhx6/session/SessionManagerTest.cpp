/*
 * Exercises `SessionManager`, the table that maps numeric handles to reference-counted sessions.
 * Handles count up from a first value, are never reused, and wrap from the largest `uint64_t` to
 * 1. A name equal to an open one under full case folding is refused with handle 0. The table holds
 * one reference per session, each `find` adds one, `remove` hands the table's reference to the
 * caller, and destroying the table releases none. The fixture opens sessions under the mutex the
 * way an opener does. It also records every returned handle so its destructor can remove whatever
 * a test left open.
 */
#include "kzhx6/session/SessionManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include "kzhx6/session/SessionTable.h"
#include "kzhx6/session/TestSessions.h"

namespace kzhx6 {
namespace {

// A table with sessions made for the test; releases whatever the test left in it.
class SessionManagerTest : public testing::Test {
protected:
    // The handle the first successful `add` returns; `WrappingSessionManagerTest` passes the
    // largest value to reach the wrap.
    explicit SessionManagerTest(uint64_t firstHandle = 1) : manager_(firstHandle) {}

    // The list also holds refused 0s and handles a test already closed; `remove` gives an empty
    // pointer for those, as `RemovingAHandleThatIsNotOpenGivesNothing` shows.
    ~SessionManagerTest() override {
        boost::lock_guard<SessionManager::Mutex> lock(manager_.mutex());
        for (uint64_t handle : handles_) {
            manager_.remove(handle);
        }
    }

    // Opens a session of the name the way an opener does; returns its handle (0: refused).
    uint64_t open(const char* name) {
        boost::lock_guard<SessionManager::Mutex> lock(manager_.mutex());
        SessionPtr session(new RecordingSession(name, events_));
        // If `add` refuses the session, the local pointer is its only holder and destroys it at
        // the end of this scope.
        const uint64_t handle = manager_.add(session.get());
        handles_.push_back(handle);
        return handle;
    }

    SessionPtr close(uint64_t handle) {
        boost::lock_guard<SessionManager::Mutex> lock(manager_.mutex());
        // The returned pointer carries the table's former reference, so it is empty exactly when
        // the handle was not open.
        return manager_.remove(handle);
    }

    SessionPtr find(uint64_t handle) {
        SessionPtr out;
        manager_.find(handle, out);
        return out;
    }

    SessionEvents events_;
    SessionManager manager_;
    std::vector<uint64_t> handles_;
};

TEST_F(SessionManagerTest, HandlesCountUpAndAClosedHandleIsNotReused) {
    EXPECT_EQ(open("first"), 1u);
    EXPECT_EQ(open("second"), 2u);
    EXPECT_TRUE(close(1));
    // The result is 3, not 1: the counter only moves forward, even after handle 1 is freed.
    EXPECT_EQ(open("third"), 3u);
    EXPECT_FALSE(find(1));
    EXPECT_EQ(find(3)->resourceName(), "third");
}

TEST_F(SessionManagerTest, ANameThatDiffersOnlyInLetterCaseIsRefused) {
    ASSERT_EQ(open("PXI1Slot2"), 1u);
    EXPECT_EQ(open("pxi1slot2"), 0u);
    EXPECT_EQ(manager_.size(), 1u);
    // The refused session was released by its opener and nothing else holds it.
    EXPECT_EQ(events_.destroyed.load(), 1);
    // A trailing space makes a different name, so it is accepted. The refused attempt used up no
    // handle: 1, then refused with 0, then 2.
    EXPECT_EQ(open("PXI1Slot2 "), 2u);
}

TEST_F(SessionManagerTest, IsOpenComparesNamesIgnoringCase) {
    ASSERT_EQ(open("Sim-A"), 1u);
    boost::lock_guard<SessionManager::Mutex> lock(manager_.mutex());
    EXPECT_TRUE(manager_.isOpen("SIM-a"));
    EXPECT_FALSE(manager_.isOpen("Sim-B"));
    // No open session has an empty name, so both are false even though `resourceNamesEqual` treats
    // null as equal to "".
    EXPECT_FALSE(manager_.isOpen(""));
    EXPECT_FALSE(manager_.isOpen(nullptr));
}

TEST_F(SessionManagerTest, TheTableAndEveryLookupHoldAReference) {
    const uint64_t handle = open("counted");
    SessionPtr found = find(handle);
    ASSERT_TRUE(found);
    // The table's and this lookup's.
    EXPECT_EQ(referencesOf(*found), 2);
    SessionPtr removed = close(handle);
    EXPECT_EQ(removed.get(), found.get());
    // `remove` passes on the table's reference rather than releasing it, so the count is still 2.
    EXPECT_EQ(referencesOf(*found), 2) << "the table's reference passes to the closer";
    found.reset();
    removed.reset();
    // The session is destroyed only once both pointers are gone.
    EXPECT_EQ(events_.destroyed.load(), 1);
}

TEST_F(SessionManagerTest, FindReleasesTheSessionItHeldBefore) {
    const uint64_t first = open("one");
    const uint64_t second = open("two");
    SessionPtr out;
    manager_.find(first, out);
    RecordingSession* firstSession = static_cast<RecordingSession*>(out.get());
    manager_.find(second, out);
    // Reusing `out` released the first session, leaving only the table's reference.
    EXPECT_EQ(referencesOf(*firstSession), 1);
    // An unknown handle empties `out` instead of leaving the previous session in it.
    manager_.find(99, out);
    EXPECT_FALSE(out);
}

TEST_F(SessionManagerTest, RemovingAHandleThatIsNotOpenGivesNothing) {
    open("only");
    // No call to `add` ever returns 0, since it marks a refusal, so removing 0 finds nothing.
    EXPECT_FALSE(close(0));
    EXPECT_FALSE(close(2));
    EXPECT_EQ(manager_.size(), 1u);
}

class WrappingSessionManagerTest : public SessionManagerTest {
protected:
    WrappingSessionManagerTest() : SessionManagerTest(std::numeric_limits<uint64_t>::max()) {}
};

TEST_F(WrappingSessionManagerTest, AfterTheLargestHandleComesOne) {
    EXPECT_EQ(open("last"), std::numeric_limits<uint64_t>::max());
    // The counter skips 0 when it wraps.
    EXPECT_EQ(open("wrapped"), 1u);
    EXPECT_EQ(open("next"), 2u);
}

TEST(SessionManagerLifetimeTest, DestroyingTheTableLeavesItsSessionsAlone) {
    SessionEvents events;
    SessionPtr session(new RecordingSession("kept", events));
    {
        SessionManager manager;
        boost::lock_guard<SessionManager::Mutex> lock(manager.mutex());
        ASSERT_EQ(manager.add(session.get()), 1u);
    }
    // The two references are the local pointer's and the one the destroyed table never gave back.
    EXPECT_EQ(referencesOf(*session), 2);
    EXPECT_EQ(events.destroyed.load(), 0);
    // Give back the reference the table abandoned.
    intrusive_ptr_release(session.get());
}

struct NamePair {
    const char* name;
    const char* entry;
    bool equal;
};

// Lets the test framework print a failing case; a null name is shown as "(null)" because streaming
// a null `char*` is undefined.
std::ostream& operator<<(std::ostream& out, const NamePair& pair) {
    return out << '"' << (pair.name != nullptr ? pair.name : "(null)") << "\" vs \"" << pair.entry
               << '"';
}

class ResourceNamesEqualTest : public testing::TestWithParam<NamePair> {};

TEST_P(ResourceNamesEqualTest, ComparesByFullCaseFolding) {
    const NamePair& pair = GetParam();
    EXPECT_EQ(atat::resourceNamesEqual(pair.name, pair.entry), pair.equal);
}

// A null name equals "". A proper prefix never matches in either order. "[" and "{" differ only in
// the bit that separates ASCII upper from lower case, but they are not letters, so they must stay
// unequal. The escaped cases need folds where one character becomes several, and the pair whose
// expansion is cut short must not match.
INSTANTIATE_TEST_SUITE_P(Pairs, ResourceNamesEqualTest,
                         testing::Values(NamePair{"", "", true}, NamePair{nullptr, "", true},
                                         NamePair{"", "a", false}, NamePair{"a", "", false},
                                         NamePair{"PXI1Slot2", "pxi1SLOT2", true},
                                         NamePair{"abc", "abd", false},
                                         NamePair{"ab", "abc", false}, NamePair{"abc", "ab", false},
                                         // Full folding, whatever the process's locale.
                                         NamePair{"\xC3\xA9", "\xC3\x89", true},
                                         NamePair{"Stra\xC3\x9F" "e", "STRASSE", true},
                                         NamePair{"\xEF\xAC\x83", "FFI", true},
                                         NamePair{"\xEF\xAC\x83", "FF", false},
                                         NamePair{"[", "{", false}));

}  // namespace
}  // namespace kzhx6
