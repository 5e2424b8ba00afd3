/*
 * Exercises tSemaphore, a wrapper over POSIX named and unnamed semaphores, and
 * CrossProcessSemaphore built on it. The tests cover the three creation kinds (open existing, open
 * or create, create exclusive) and the status codes each gives. They also cover unlinking by an
 * exclusive creator and a 0660 mode whatever the umask. They check the name length limit before
 * sem_open, and timedWait with zero, bounded and unbounded waits and with an incoming error. Named
 * tests take their names from SemaphoreName, so each name carries the pid and is unlinked when the
 * test ends.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "kzslid/ipc/CrossProcessSemaphore.h"
#include "kzslid/ipc/Semaphore.h"
#include "support/OwnedStatus.h"

namespace {

using nKZVOLD000::tSemaphore;

// A name unique to this run, unlinked at the end of the test.
class SemaphoreName {
public:
    // Adds a fixed prefix and the pid around the tag, so parallel runs of the suite do not meet,
    // while the tag keeps names within one run apart.
    explicit SemaphoreName(const std::string& tag)
        : name_("kzslid-test-" + tag + "-" + std::to_string(::getpid())) {}
    // sem_unlink takes the name with a leading slash, which name_ lacks; unlinking a name already
    // removed just fails, and the result is ignored.
    ~SemaphoreName() { ::sem_unlink(("/" + name_).c_str()); }
    const char* c_str() const { return name_.c_str(); }

private:
    std::string name_;
};

TEST(SemaphoreTest, CreationKindsOpenCreateAndRefuseAsAsked) {
    SemaphoreName name("kinds");
    {
        nKZVOLDS100::tStatus status;
        // Opening a name that was never created must fail with -52010 and leave an invalid handle.
        tSemaphore missing(0, name.c_str(), tSemaphore::kOpenExisting, status);
        EXPECT_EQ(status.code, -52010);
        EXPECT_FALSE(missing.valid());
    }
    nKZVOLDS100::tStatus status;
    tSemaphore created(0, name.c_str(), tSemaphore::kOpenOrCreate, status);
    EXPECT_EQ(status.code, 0);
    tSemaphore opened(0, name.c_str(), tSemaphore::kOpenExisting, status);
    EXPECT_EQ(status.code, 0);
    // Both handles reach one semaphore.
    created.post();
    // A zero timeout takes the count posted through the other handle at once, which shows both
    // handles map one semaphore.
    EXPECT_TRUE(opened.timedWait(0, status));

    SemaphoreName exclusive("exclusive");
    tSemaphore first(0, exclusive.c_str(), tSemaphore::kCreateExclusive, status);
    EXPECT_EQ(status.code, 0);
    nKZVOLDS100::tStatus second;
    // A second exclusive create of a name that exists fails with -52013 and gives an invalid
    // handle.
    tSemaphore again(0, exclusive.c_str(), tSemaphore::kCreateExclusive, second);
    EXPECT_EQ(second.code, -52013);
    EXPECT_FALSE(again.valid());
}

// Once the exclusive creator is destroyed the name is gone, so opening it as existing fails as if
// it had never been made.
TEST(SemaphoreTest, ExclusiveCreationUnlinksOnDestruction) {
    SemaphoreName name("unlinked");
    {
        nKZVOLDS100::tStatus status;
        tSemaphore owner(0, name.c_str(), tSemaphore::kCreateExclusive, status);
        ASSERT_EQ(status.code, 0);
    }
    nKZVOLDS100::tStatus status;
    tSemaphore gone(0, name.c_str(), tSemaphore::kOpenExisting, status);
    EXPECT_EQ(status.code, -52010);
}

// The mode of the semaphore's file where the C library keeps it; 0 when it is not there.
unsigned semaphoreMode(const SemaphoreName& name) {
    struct stat info {};
    // glibc keeps a named semaphore as /dev/shm/sem.<name>; lstat reports on that file itself, not
    // on a link target.
    if (::lstat((std::string("/dev/shm/sem.") + name.c_str()).c_str(), &info) != 0) {
        return 0;
    }
    // Keeps the permission bits plus setuid, setgid and sticky, and drops the file type bits.
    return info.st_mode & 07777;
}

TEST(SemaphoreTest, SemaphoresAreSharedByTheGroupWhateverTheUmask) {
    for (const int kind : {tSemaphore::kOpenOrCreate, tSemaphore::kCreateExclusive}) {
        SCOPED_TRACE(kind);
        SemaphoreName name("mode" + std::to_string(kind));
        // A umask of 077 would strip every group bit from a plain create, so the expected 0660
        // shows that the group bits survive it.
        const mode_t before = ::umask(077);
        nKZVOLDS100::tStatus status;
        {
            tSemaphore made(0, name.c_str(), kind, status);
            ASSERT_EQ(status.code, 0);
            EXPECT_EQ(semaphoreMode(name), 0660u);
            // Opening it again changes nothing.
            tSemaphore again(0, name.c_str(), tSemaphore::kOpenOrCreate, status);
            EXPECT_EQ(status.code, 0);
            EXPECT_TRUE(again.valid());
        }
        ::umask(before);
    }
}

TEST(SemaphoreTest, NameLengthLimitIsCheckedBeforeOpening) {
    // Pads a prefix that carries the pid with 'x' up to exactly kMaxNameLength characters, the
    // longest name the wrapper accepts.
    const std::string base = "kzslid-test-long-" + std::to_string(::getpid()) + "-";
    const std::string longest = base + std::string(tSemaphore::kMaxNameLength - base.size(), 'x');
    {
        nKZVOLDS100::tStatus status;
        // Whether or not the system accepts the name, the result must not be -52005; the
        // sem_unlink below removes it if it was made.
        tSemaphore fits(0, longest.c_str(), tSemaphore::kCreateExclusive, status);
        // The system may limit names further; what matters is that the name reached sem_open.
        EXPECT_NE(status.code, -52005) << "a 249-character name must be tried";
    }
    ::sem_unlink(("/" + longest).c_str());
    // One character over the limit must be refused as -52005 with an invalid handle; the unlink
    // afterwards only matters if it had been made anyway.
    const std::string tooLong = longest + "x";
    nKZVOLDS100::tStatus status;
    tSemaphore refused(0, tooLong.c_str(), tSemaphore::kOpenOrCreate, status);
    EXPECT_EQ(status.code, -52005);
    EXPECT_FALSE(refused.valid());
    ::sem_unlink(("/" + tooLong).c_str());
}

TEST(SemaphoreTest, TimedWaitReportsTimeOutsAndTakesPostedCounts) {
    nKZVOLDS100::tStatus status;
    // Unnamed semaphore starting at count 0.
    tSemaphore semaphore(0, status);
    ASSERT_EQ(status.code, 0);

    const auto start = std::chrono::steady_clock::now();
    // A zero timeout on an empty semaphore returns false at once with -52007.
    EXPECT_FALSE(semaphore.timedWait(0, status));
    EXPECT_EQ(status.code, -52007);

    nKZVOLDS100::tStatus waited;
    // A 1000 ms wait must really block; the 900 ms bound leaves slack for timing.
    EXPECT_FALSE(semaphore.timedWait(1000, waited));
    EXPECT_EQ(waited.code, -52007);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));

    // An incoming error makes the wait do nothing, even when a count is there.
    semaphore.post();
    nKZVOLDS100::tStatus failed;
    failed.code = -1;
    // failed carries -1, so the wait returns false and leaves the posted count for the next wait.
    EXPECT_FALSE(semaphore.timedWait(0, failed));
    nKZVOLDS100::tStatus ok;
    // kWaitForever takes the count the refused wait left, so it returns at once.
    EXPECT_TRUE(semaphore.timedWait(tSemaphore::kWaitForever, ok));
    EXPECT_EQ(ok.code, 0);
}

TEST(CrossProcessSemaphoreTest, CarriesPlatformFailuresIntoTheStatusRecord) {
    SemaphoreName name("cross");
    kztest::OwnedStatus status;
    // The failure to open a missing name comes back as -52010, with status text that names
    // Semaphore.cpp.
    kzslid::CrossProcessSemaphore missing(name.c_str(), tSemaphore::kOpenExisting, status);
    EXPECT_EQ(status.code, -52010);
    EXPECT_NE(std::string(status.text()).find("Semaphore.cpp"),
              std::string::npos)
        << status.text();

    kztest::OwnedStatus fresh;
    kzslid::CrossProcessSemaphore bell(name.c_str(), tSemaphore::kOpenOrCreate, fresh);
    ASSERT_EQ(fresh.code, 0);
    bell.post();
    // The first zero wait takes the posted count; the second finds the semaphore empty and reports
    // -52007.
    EXPECT_TRUE(bell.timedWait(0, fresh));
    EXPECT_FALSE(bell.timedWait(0, fresh));
    EXPECT_EQ(fresh.code, -52007);
}

}  // namespace
