/*
 * Tests IviSessionLock, a scope guard that takes one lock level on the wrapper's session when
 * built and releases it when destroyed, against the simulated engine's lock depth. The tests cover
 * nesting, passing the caller's lock flag through, a failing lock that throws and leaves nothing
 * to unlock, and unlock failures or exceptions that the destructor swallows.
 */
#include <gtest/gtest.h>

#include "ivi/EngineFixture.h"
#include "miivi/iviwrapper/IviSessionLock.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "support/RaisedError.h"

namespace miivi {
namespace {

using IviSessionLockTest = ivitest::EngineTest;

// Each guard adds one level, and levels drop in reverse order as the scopes end.
TEST_F(IviSessionLockTest, HoldsOneLevelForItsScopeAndNests) {
    IviWrapper wrapper(vi);
    {
        IviSessionLock outer(wrapper);
        EXPECT_EQ(ivistandin_lockDepth(vi), 1);
        {
            IviSessionLock inner(wrapper);
            EXPECT_EQ(ivistandin_lockDepth(vi), 2);
        }
        EXPECT_EQ(ivistandin_lockDepth(vi), 1);
    }
    EXPECT_EQ(ivistandin_lockDepth(vi), 0);
}

// The flag is VI_TRUE while the guard lives and VI_FALSE after; no logged call may carry -1, the
// mark of a call without the flag.
TEST_F(IviSessionLockTest, PassesTheCallersFlagToLockAndUnlock) {
    IviWrapper wrapper(vi);
    ViBoolean callerHasLock = VI_FALSE;
    {
        IviSessionLock lock(wrapper, &callerHasLock);
        EXPECT_EQ(callerHasLock, VI_TRUE);
    }
    EXPECT_EQ(callerHasLock, VI_FALSE);
    EXPECT_EQ(ivistandin_lockDepth(vi), 0);
    for (const auto& call : ivistandin::calls()) {
        EXPECT_NE(call.flags, -1) << call.function << " without the flag";
    }
}

// The lock raises the engine's code; the constructor never completes, so no unlock may follow.
TEST_F(IviSessionLockTest, FailingLockThrowsAndNothingIsUnlocked) {
    IviWrapper wrapper(vi);
    ASSERT_EQ(VI_SUCCESS,
              ivistandin_failNext("Ivi_LockSession", 1, IVISTANDIN_ERROR_INVALID_SESSION));
    EXPECT_EQ(kztest::raisedBy([&] { IviSessionLock lock(wrapper); }).code,
              IVISTANDIN_ERROR_INVALID_SESSION);
    EXPECT_TRUE(ivistandin::callsOf("Ivi_UnlockSession").empty());
    EXPECT_EQ(ivistandin_lockDepth(vi), 0);
}

// A failing unlock is swallowed, even when the session was disposed inside the scope.
TEST_F(IviSessionLockTest, FailingUnlockIsSwallowed) {
    IviWrapper wrapper(vi);
    ASSERT_EQ(VI_SUCCESS,
              ivistandin_failNext("Ivi_UnlockSession", 1, IVISTANDIN_ERROR_INTERNAL));
    EXPECT_NO_THROW({ IviSessionLock lock(wrapper); });
    EXPECT_EQ(ivistandin::callsOf("Ivi_UnlockSession").size(), 1u);

    // The session may be gone by the end of the scope.
    EXPECT_NO_THROW({
        IviSessionLock lock(wrapper);
        Ivi_Dispose(vi);
    });
}

// An engine face that raises something other than a library error on unlocking.
class WrapperThrowingOnUnlock : public IviWrapper {
public:
    using IviWrapper::IviWrapper;
    // Throws a plain int, not a library error, to show the destructor catches anything.
    ViStatus UnlockSession(ViBoolean*, int) override { throw 42; }
};

TEST_F(IviSessionLockTest, UnlockRaisingAnyExceptionIsSwallowed) {
    WrapperThrowingOnUnlock wrapper(vi);
    EXPECT_NO_THROW({ IviSessionLock lock(wrapper); });
}

}  // namespace
}  // namespace miivi
