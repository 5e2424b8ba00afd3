// The cross-process lock and the shared-memory segments below the relocated shared state
// directory. Two-process cases run this program again as the second process (the same case,
// with KZSLID_SHARED_CHILD naming its part and pipe ends).
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kzslid/DriverDirectories.h"
#include "kzslid/shared/MutexCrossProcess.h"
#include "kzslid/shared/SharedMemory.h"
#include "support/OwnedStatus.h"
#include "support/PipedChild.h"

namespace {

namespace fs = std::filesystem;
using kztest::OwnedStatus;

// Names the child's part and pipe ends; ChildSide.fromEnvironment reads it and Peer sets it for
// the spawned copy.
constexpr char kChildVariable[] = "KZSLID_SHARED_CHILD";
// Codes the tests compare statuses against: one for lock files that cannot be opened, the other
// for segment files.
constexpr int32_t kResourceNotFound = -52006;
constexpr int32_t kOsFault = -52008;

// The state directory is kz-switch below whatever sharedstatedir reports; its status is not
// checked.
fs::path stateDirectory() {
    OwnedStatus status;
    kzhtl::err::String root;
    kzsysq::sharedstatedir(root, status);
    return fs::path(root.c_str()) / "kz-switch";
}

void writeFile(const fs::path& path, const std::string& content) {
    // Truncates, so a rerun replaces the whole file instead of leaving a longer earlier content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    // lstat reports a symbolic link's own mode rather than its target's.
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    // Keeps the permission bits plus setuid, setgid and sticky, so a setgid group-shared directory
    // reads 02770.
    return info.st_mode & 07777;
}

// The second process, spawned with its part and the ends of two pipes: it reports through
// one and is held by the other.
class Peer : public kztest::PipedChild {
public:
    // Runs this program again with the child variable set, the test name as its filter and part as
    // the child's role.
    Peer(const char* test, const char* part) : PipedChild(kChildVariable, test, part) {}
};

using ChildSide = kztest::PipedChildSide;

// True only in the spawned copy, whose environment carries the part and pipe ends.
bool childSide(ChildSide& side) { return side.fromEnvironment(kChildVariable); }

TEST(MutexCrossProcess, NestsPerThreadAndExcludesOtherProcessesUntilTheOutermostUnlock) {
    ChildSide side;
    if (childSide(side)) {
        OwnedStatus status;
        kzslid::MutexCrossProcess mutex("TwoProcessMutex", status);
        // Says ready before trying the lock, so the parent knows the child is about to block on
        // it.
        side.say("ready");
        mutex.lock(status);
        side.say(status.isError() ? "failed" : "locked");
        // Unlocks before _Exit, which skips the mutex's destructor.
        mutex.unlock();
        std::_Exit(0);
    }
    OwnedStatus status;
    kzslid::MutexCrossProcess mutex("TwoProcessMutex", status);
    ASSERT_FALSE(status.isError()) << status.text();
    // An unlock with nothing held does nothing and leaves the mutex unlocked.
    mutex.unlock();  // unlocked: nothing
    EXPECT_FALSE(mutex.isLocked());
    mutex.lock(status);
    // A second lock by the same thread nests: the count goes to 2 and the call does not block.
    mutex.lock(status);
    ASSERT_FALSE(status.isError()) << status.text();

    Peer peer("MutexCrossProcess.NestsPerThreadAndExcludesOtherProcessesUntilTheOutermostUnlock",
              "lock");
    ASSERT_EQ(peer.next(), "ready");
    // Count 2 to 1: still held, so the child must stay blocked.
    mutex.unlock();
    EXPECT_TRUE(mutex.isLocked());
    // Waits 200 ms for any report from the child; a locked message here would mean the inner
    // unlock released the mutex.
    EXPECT_TRUE(peer.silentFor(200)) << "the other process got in while the count was 1";
    // The outermost unlock frees the mutex, and the child's pending lock then succeeds.
    mutex.unlock();
    EXPECT_FALSE(mutex.isLocked());
    EXPECT_EQ(peer.next(), "locked");
    EXPECT_EQ(peer.exitCode(), 0);
}

TEST(MutexCrossProcess, LockFileWhoseDirectoryCannotBeMadeNamesThePath) {
    fs::remove_all(stateDirectory());
    fs::create_directories(stateDirectory());
    // A plain file named lock takes the place of the lock directory, so the directory cannot be
    // made.
    writeFile(stateDirectory() / "lock", "in the way");
    OwnedStatus status;
    kzslid::MutexCrossProcess mutex("Blocked", status);
    EXPECT_EQ(status.code, kResourceNotFound);
    const std::string text = status.text();
    // The error text must name the usage type, the full lock-file path and the invalid handle.
    EXPECT_NE(text.find("kUsageTypeFilePath"), std::string::npos) << text;
    EXPECT_NE(text.find((stateDirectory() / "lock" / "Blocked").string()), std::string::npos)
        << text;
    EXPECT_NE(text.find("kSidlInvalidFileHandle"), std::string::npos) << text;
    OwnedStatus locking;
    // A mutex whose construction failed refuses to lock and stays unlocked.
    mutex.lock(locking);
    EXPECT_TRUE(locking.isError());
    EXPECT_FALSE(mutex.isLocked());
    // Removed so later tests can make the lock directory.
    fs::remove(stateDirectory() / "lock");
}

TEST(SharedState, ModesAreSharedByTheGroupWhateverTheUmask) {
    for (const mode_t mask : {mode_t{0}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        fs::remove_all(stateDirectory());
        // The objects are made and destroyed in the inner scope while the mask is in force, and
        // the previous mask is restored only after them.
        const mode_t before = ::umask(mask);
        OwnedStatus status;
        {
            kzslid::MutexCrossProcess mutex("Moded", status);
            kzslid::FixedSizeSharedMemory segment("Moded", 16, status);
        }
        ::umask(before);
        ASSERT_FALSE(status.isError()) << status.text();
        // The empty level is the state directory itself.
        for (const char* directory : {"", "lock", "shm"}) {
            // Under both umask 0 and 077 the directories come out 02770 and the files 0660, so the
            // modes cannot depend on the umask.
            EXPECT_EQ(modeOf(stateDirectory() / directory), 02770u) << directory;
        }
        // The lock directory holds both the plain name and the name with Mutex appended; the
        // segment file has SharedMemory appended.
        EXPECT_EQ(modeOf(stateDirectory() / "lock" / "Moded"), 0660u);
        EXPECT_EQ(modeOf(stateDirectory() / "lock" / "ModedMutex"), 0660u);
        EXPECT_EQ(modeOf(stateDirectory() / "shm" / "ModedSharedMemory"), 0660u);
    }
}

TEST(SharedState, SymbolicLinksInPlaceOfStateFilesAreRefused) {
    OwnedStatus prepare;
    { kzslid::MutexCrossProcess made("Made", prepare); }  // the directories
    ASSERT_FALSE(prepare.isError()) << prepare.text();
    const fs::path target = stateDirectory() / "target";
    writeFile(target, "keep me");
    // The mode is set so that any change made through the link would show afterwards.
    fs::permissions(target, fs::perms(0600));
    fs::create_symlink(target, stateDirectory() / "lock" / "Linked");
    // openSharedMemoryFile takes the file name as given, so shm/Linked is the file it would open.
    fs::create_symlink(target, stateDirectory() / "shm" / "Linked");

    OwnedStatus lockStatus;
    kzslid::MutexCrossProcess mutex("Linked", lockStatus);
    EXPECT_EQ(lockStatus.code, kResourceNotFound);
    OwnedStatus segmentStatus;
    kzslid::SegmentMapping mapping;
    kzslid::openSharedMemoryFile(4096, "Linked", mapping, segmentStatus);
    EXPECT_EQ(segmentStatus.code, kOsFault);
    // The refused segment leaves the mapping without a descriptor.
    EXPECT_EQ(mapping.fd, -1);

    // Neither refusal wrote through the links: the target keeps its contents and its 0600 mode.
    EXPECT_EQ(readFile(target), "keep me");
    EXPECT_EQ(modeOf(target), 0600u);
    fs::remove(stateDirectory() / "lock" / "Linked");
    fs::remove(stateDirectory() / "shm" / "Linked");
}

// A link in place of D/kz-switch, of its lock or of its shm directory: the files that would go
// below it are refused with the link's path named, and nothing is made in the link's target.
TEST(SharedState, SymbolicLinksInPlaceOfStateDirectoriesAreRefused) {
    const fs::path state = stateDirectory();
    const fs::path target = state.parent_path() / "linkTarget";
    for (const std::string level : {"", "lock", "shm"}) {
        SCOPED_TRACE(level);
        fs::remove_all(state);
        fs::remove_all(target);
        fs::create_directories(target);
        // At the empty level the link replaces kz-switch itself; otherwise it replaces one of its
        // subdirectories.
        const fs::path link = level.empty() ? state : state / level;
        fs::create_directories(link.parent_path());
        fs::create_directory_symlink(target, link);

        OwnedStatus lockStatus;
        { kzslid::MutexCrossProcess mutex("Linked", lockStatus); }
        OwnedStatus segmentStatus;
        kzslid::SegmentMapping mapping;
        kzslid::openSharedMemoryFile(64, "Linked", mapping, segmentStatus);
        // Released before the next level removes the directories.
        kzslid::closeMapping(mapping);

        // Lock files go only below lock and segment files only below shm. So level "" refuses
        // both, "lock" only the mutex and "shm" only the segment.
        const bool lockRefused = level != "shm";
        const bool segmentRefused = level != "lock";
        EXPECT_EQ(lockStatus.code, lockRefused ? kResourceNotFound : 0) << lockStatus.text();
        EXPECT_EQ(segmentStatus.code, segmentRefused ? kOsFault : 0) << segmentStatus.text();
        // Only the refused statuses are checked; a null entry stands for a call that succeeded.
        for (const OwnedStatus* refused : {lockRefused ? &lockStatus : nullptr,
                                           segmentRefused ? &segmentStatus : nullptr}) {
            if (refused != nullptr) {
                const std::string text = refused->text();
                EXPECT_NE(text.find(link.string() + " is a symbolic link"), std::string::npos)
                    << text;
            }
        }
        // Nothing may be created in the target that the link pointed to.
        EXPECT_TRUE(fs::is_empty(target)) << "something was made in the link's target";
    }
    fs::remove_all(state);
    fs::remove_all(target);
}

// contentsSizeFor rounds up to a power of two with a minimum of 4096. Above 2^31 it caps at
// 0xFFFFFFFF, and a request that needs more than 32 bits fails with size 0. For example, 4097
// becomes 8192, and 0x80000001 becomes 0xFFFFFFFF rather than 2^32.
TEST(SharedMemory, ContentsSizesArePowersOfTwoFrom4096Capped) {
    const struct {
        uint64_t n;
        size_t size;
        int32_t code;
    } cases[] = {
        {0, 4096, 0},
        {4096, 4096, 0},
        {4097, 8192, 0},
        {0x80000000u, 0x80000000u, 0},
        {0x80000001u, 0xFFFFFFFFu, 0},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0},
        {0x100000000u, 0, static_cast<int32_t>(0xBFFA0056u)},
    };
    for (const auto& c : cases) {
        OwnedStatus status;
        EXPECT_EQ(kzslid::contentsSizeFor(c.n, status), c.size) << c.n;
        EXPECT_EQ(status.code, c.code) << c.n;
    }
}

// First opener of an old, unmapped file: creator, zero-filled; a second process while it is
// mapped: not creator, same contents.
TEST(SharedMemory, FirstOpenerCreatesAndLaterOpenersShare) {
    ChildSide side;
    if (childSide(side)) {
        OwnedStatus status;
        // OldMutex is the lock that FixedSizeSharedMemory("Old") takes, so the child opens the
        // file under the same lock the parent uses.
        kzslid::MutexCrossProcess mutex("OldMutex", status);
        kzslid::ScopedLock locked(mutex, status);
        kzslid::SegmentMapping mapping;
        const bool created = kzslid::openSharedMemoryFile(64, "OldSharedMemory", mapping, status);
        if (status.isError()) {
            side.say("failed");
            std::_Exit(1);
        }
        char text[64] = {};
        // Reads at most 63 bytes, so the zero-initialised buffer stays terminated.
        kzslid::readSegment(mapping, text, sizeof text - 1, 0);
        side.say(std::string(created ? "created " : "opened ") + text);
        kzslid::closeMapping(mapping);
        std::_Exit(0);
    }
    OwnedStatus prepare;
    { kzslid::MutexCrossProcess made("Made", prepare); }
    // A leftover file full of x that no process maps, standing for an earlier generation's
    // contents.
    writeFile(stateDirectory() / "shm" / "OldSharedMemory", std::string(64, 'x'));

    OwnedStatus status;
    kzslid::FixedSizeSharedMemory segment("Old", 64, status);
    ASSERT_FALSE(status.isError()) << status.text();
    ASSERT_EQ(segment.size(), 64u);
    // Outside the lock the segment exposes no pointer.
    EXPECT_EQ(segment.data(), nullptr) << "readable without the lock";
    {
        kzslid::ScopedLock locked(segment, status);
        const auto* bytes = static_cast<const char*>(segment.data());
        // Despite the x file, the first opener sees 64 zero bytes.
        EXPECT_EQ(std::string(bytes, 64), std::string(64, '\0'));
        std::strcpy(static_cast<char*>(segment.data()), "from A");
        // Committed while still locked; the peer later expects to read these bytes.
        segment.commit(segment.size(), status);
        ASSERT_FALSE(status.isError()) << status.text();
    }
    OwnedStatus asking;
    // A fixed segment refuses to grow past its size; the test expects -52002.
    segment.requireSize(65, asking);
    EXPECT_EQ(asking.code, -52002);

    // The peer opens while this process still maps the segment, so it must report opened rather
    // than created, along with A's text.
    Peer peer("SharedMemory.FirstOpenerCreatesAndLaterOpenersShare", "open");
    EXPECT_EQ(peer.next(), "opened from A");
    EXPECT_EQ(peer.exitCode(), 0);
}

// A segment file cut short or replaced under its mapping fails the next lock instead of being
// read past its end.
TEST(SharedMemory, AFixedSegmentCutShortOrReplacedFailsItsLock) {
    const struct {
        const char* name;
        void (*damage)(const fs::path& file);
    } cases[] = {
        {"CutShort", [](const fs::path& file) { fs::resize_file(file, 0); }},
        {"Replaced",
         [](const fs::path& file) {
             fs::remove(file);
             writeFile(file, std::string(16, '\0'));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedStatus status;
        kzslid::FixedSizeSharedMemory segment(c.name, 16, status);
        ASSERT_FALSE(status.isError()) << status.text();
        // The segment file is the case name with SharedMemory appended.
        c.damage(stateDirectory() / "shm" / (std::string(c.name) + "SharedMemory"));
        OwnedStatus locking;
        // The lock must notice the damaged or swapped file, fail, and stay unlocked instead of
        // reading past the file's end.
        segment.lock(locking);
        EXPECT_EQ(locking.code, kOsFault);
        EXPECT_FALSE(segment.isLocked());
    }
}

// A grows the segment; B's next lock remaps and sees A's bytes. When both are gone the next
// user starts from an empty segment.
TEST(SharedMemory, GrowthIsSeenByTheOtherProcessAndForgottenByTheNextGeneration) {
    ChildSide side;
    if (childSide(side)) {
        OwnedStatus status;
        kzslid::GrowableSharedMemory segment("Grown", status);
        {
            kzslid::ScopedLock locked(segment, status);
            // Reports the size it sees before any growth: 4096.
            side.say(std::to_string(segment.size()));
        }
        // Blocks until the parent has grown the segment and released it.
        side.waitForParent();
        kzslid::ScopedLock locked(segment, status);
        if (status.isError()) {
            side.say("failed");
            std::_Exit(1);
        }
        side.say(std::to_string(segment.size()) + " " +
                 (static_cast<const char*>(segment.data()) + 5000));
        std::_Exit(0);
    }
    OwnedStatus status;
    {
        kzslid::GrowableSharedMemory segment("Grown", status);
        ASSERT_FALSE(status.isError()) << status.text();
        Peer peer("SharedMemory.GrowthIsSeenByTheOtherProcessAndForgottenByTheNextGeneration",
                  "grow");
        EXPECT_EQ(peer.next(), "4096");
        {
            kzslid::ScopedLock locked(segment, status);
            std::strcpy(static_cast<char*>(segment.data()), "kept");
            segment.commit(segment.size(), status);
            // 4097 rounds up to 8192, and the bytes already written (kept) survive the growth.
            segment.requireSize(4097, status);
            ASSERT_FALSE(status.isError()) << status.text();
            EXPECT_EQ(segment.size(), 8192u);
            EXPECT_STREQ(static_cast<const char*>(segment.data()), "kept");
            // Written into the part that exists only after growth.
            std::strcpy(static_cast<char*>(segment.data()) + 5000, "grown by A");
            segment.commit(segment.size(), status);
            ASSERT_FALSE(status.isError()) << status.text();
        }
        // Lets the child take its second lock.
        peer.release();
        EXPECT_EQ(peer.next(), "8192 grown by A");
        EXPECT_EQ(peer.exitCode(), 0);
        // The 4096-byte contents file still exists while this segment object lives, even after the
        // growth to 8192.
        EXPECT_TRUE(fs::exists(stateDirectory() / "shm" / "GrownGrowableSharedMemoryContents4096"));
    }
    // With both earlier users gone, a new user starts at 4096 bytes, zero-filled; the 8192-byte
    // growth is not carried over.
    kzslid::GrowableSharedMemory next("Grown", status);
    kzslid::ScopedLock locked(next, status);
    ASSERT_FALSE(status.isError()) << status.text();
    EXPECT_EQ(next.size(), 4096u);
    EXPECT_EQ(static_cast<const char*>(next.data())[0], '\0');
}

}  // namespace
