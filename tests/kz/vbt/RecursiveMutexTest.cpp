// The utility library's recursive mutex: only its owner releases it, and one that cannot be made
// is refused at construction with the platform layer's code.
#include <dlfcn.h>
#include <pthread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "errors/Exception.h"
#include "kz/vbt/RecursiveMutex.h"

namespace {

// While set, the process's mutex set-up fails at its first step.
std::atomic<bool> failMutexSetUp{false};

}  // namespace

// Interposed for this test program: fails while asked to, else the C library's own.
extern "C" int pthread_mutexattr_settype(pthread_mutexattr_t* attributes, int type) {
    using Function = int (*)(pthread_mutexattr_t*, int);
    static const auto real =
        reinterpret_cast<Function>(dlsym(RTLD_NEXT, "pthread_mutexattr_settype"));
    if (failMutexSetUp.load()) {
        return EINVAL;
    }
    return real(attributes, type);
}

namespace {

TEST(RecursiveMutex, AFailedSetUpIsRefusedWithThePlatformCode) {
    failMutexSetUp = true;
    try {
        kz::vbt::osdep::RecursiveMutex mutex;
        failMutexSetUp = false;
        FAIL() << "a mutex that was never made was handed out";
    } catch (const kzerr::Exception& error) {
        failMutexSetUp = false;
        EXPECT_EQ(-52003, error.status().code);
    }
    // The set-up works again afterwards.
    kz::vbt::osdep::RecursiveMutex mutex;
    mutex.lock();
    EXPECT_EQ(0, mutex.unlock());
}

TEST(RecursiveMutex, IsRecursiveAndOnlyItsOwnerReleasesIt) {
    kz::vbt::osdep::RecursiveMutex mutex;
    mutex.lock();
    mutex.lock();
    int strangerResult = 0;
    std::thread([&] { strangerResult = mutex.unlock(); }).join();
    EXPECT_NE(0, strangerResult);
    EXPECT_EQ(0, mutex.unlock());
    EXPECT_EQ(0, mutex.unlock());
    EXPECT_NE(0, mutex.unlock());
}

}  // namespace
