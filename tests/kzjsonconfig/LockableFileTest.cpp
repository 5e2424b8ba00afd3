/*
 * Tests LockableFile within one process. Opening a missing, linked or non-regular path raises
 * -52006 with data naming the path. New files and their ".lock" get mode 0660 and the directory's
 * group whatever the umask. Each write leaves exactly its bytes and no temporary file. A file
 * replaced from outside is read under the next lock. A read-only transaction leaves no inotify
 * trace. A failed inter-process lock must not keep other threads waiting. Errors are inspected
 * through kztest::RaisedError's code, constant, translator, ordered data and JSON details.
 */
#include "kzjsonconfig/LockableFile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "kzjsonconfig/LockableFileHelpers.h"
#include "kzjsonconfig/UniqueDescriptor.h"
#include "support/RaisedError.h"
#include "support/RelocationFile.h"

namespace {

using kzjsonconfig::LockableFile;
using kzjsonconfig::UniqueDescriptor;
using kztest::contentOf;
using kztest::entriesOf;
using kztest::readLocked;
using kztest::writeFile;
using kztest::writeLocked;






// The "internal_error" member of the details as text; empty when absent.
std::string internalError(const kztest::RaisedError& error) {
    // Takes the text from where findMember points through the closing character endOfContainer
    // finds, so the whole "internal_error" value is kept; if either lookup yields null the result
    // is empty.
    const char* member = kzerr::JsonText::findMember(error.json.c_str(), "internal_error");
    const char* end = member != nullptr ? kzerr::JsonText::endOfContainer(member) : nullptr;
    return end != nullptr ? std::string(member, end + 1) : std::string();
}

// The fragment searched for in "internal_error", e.g. errnoCode(2) gives "\"code\":2".
std::string errnoCode(int error) {
    return "\"code\":" + std::to_string(error);
}

// Each test gets a fresh temporary folder; path_ is initialized after folder_ because it is
// declared after it.
class LockableFileTest : public ::testing::Test {
protected:
    kztest::TemporaryFolder folder_;
    const std::string path_ = folder_.file("kzswitch.config");
};

struct OpenFailureCase {
    const char* name;
    bool createIfMissing;
    void (*prepare)(const std::string& folder);  // lays out what is at the path
    int error;                                    // errno in "internal_error", 0: none
};

class OpenFailureTest : public LockableFileTest,
                        public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(OpenFailureTest, FailsAsAnOpenFailureNamingThePath) {
    const OpenFailureCase& c = GetParam();
    // The file sits in a subfolder, so a case can leave its directory missing or put a link or
    // folder at the path.
    const std::string path = folder_.file("kz-switch/kzswitch.config");
    c.prepare(folder_.path());

    const kztest::RaisedError error =
        kztest::raisedBy([&] { LockableFile file(path.c_str(), c.createIfMissing); });

    // Every failing case, with or without an errno, must give the same code, constant and data
    // naming the path.
    EXPECT_EQ(error.code, -52006);
    EXPECT_EQ(error.errorConstant, "nKZVOLDS100::tStatus::kResourceNotFound");
    EXPECT_EQ(error.component, "kzswitch_sae");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData, "[" + kztest::commentEntry("Failed to open file") + "," +
                                     kztest::stringUsageEntry("kUsageTypeFilePath", path) + "]");
    const std::string internal = internalError(error);
    // Cases with error 0 must carry no "internal_error" member at all.
    if (c.error == 0) {
        EXPECT_EQ(internal, "");
    } else {
        EXPECT_NE(internal.find(R"("api":"errno")"), std::string::npos) << internal;
        EXPECT_NE(internal.find(errnoCode(c.error)), std::string::npos) << internal;
    }
}

void makeFolder(const std::string& folder) {
    ::mkdir((folder + "/kz-switch").c_str(), 0770);
}

// Each instance is named by its case's `name`, which must be a valid test-name identifier.
INSTANTIATE_TEST_SUITE_P(
    Paths, OpenFailureTest,
    ::testing::Values(
        OpenFailureCase{"MissingDirectory", true, [](const std::string&) {}, ENOENT},
        OpenFailureCase{"MissingFileNotToBeCreated", false, makeFolder, 0},
        OpenFailureCase{"SymbolicLinkToBeCreated", true,
                        [](const std::string& folder) {
                            // The case expects ELOOP: with createIfMissing set, the link at the
                            // path is not followed.
                            makeFolder(folder);
                            writeFile(folder + "/target", "target");
                            ::symlink("../target", (folder + "/kz-switch/kzswitch.config").c_str());
                        },
                        ELOOP},
        OpenFailureCase{"SymbolicLinkNotToBeCreated", false,
                        [](const std::string& folder) {
                            // Without createIfMissing, the same link is refused with no errno in
                            // the details.
                            makeFolder(folder);
                            writeFile(folder + "/target", "target");
                            ::symlink("../target", (folder + "/kz-switch/kzswitch.config").c_str());
                        },
                        0},
        OpenFailureCase{"Directory", true,
                        [](const std::string& folder) {
                            // A folder at the path is refused with no errno, even when creating.
                            makeFolder(folder);
                            ::mkdir((folder + "/kz-switch/kzswitch.config").c_str(), 0770);
                        },
                        0}),
    [](const ::testing::TestParamInfo<OpenFailureCase>& info) { return info.param.name; });

TEST_F(LockableFileTest, ALinkedFileIsNeitherReadNorWritten) {
    writeFile(folder_.file("target"), "target");
    ASSERT_EQ(::symlink("target", path_.c_str()), 0);
    // The target behind the link is left unchanged, so the refusal happens before any write
    // through the link.
    EXPECT_EQ(kztest::raisedBy([&] { LockableFile file(path_.c_str(), true); }).code, -52006);
    EXPECT_EQ(contentOf(folder_.file("target")), "target");
}

// Whatever the umask, the users of the directory's group share the file and its lock, and no
// one else may change them.
TEST_F(LockableFileTest, ANewFileIsSharedWithTheDirectorysGroupOnly) {
    // A group of its own shows that the files take the directory's, not the creator's.
    const bool root = ::geteuid() == 0;
    // As root, group 4242 differs from root's own group, so a match proves the directory's group
    // was taken; otherwise the process's group is the only one it can test.
    const gid_t group = root ? 4242 : ::getegid();
    if (root) {
        ASSERT_EQ(::chown(folder_.path().c_str(), static_cast<uid_t>(-1), group), 0);
    }
    // Under umask 000 and 077 alike the mode must come out 0660, so it cannot come from the umask.
    for (const mode_t mask : {mode_t{000}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        const mode_t previous = ::umask(mask);
        {
            LockableFile file(path_.c_str(), true);
            writeLocked(file, "{}");
        }
        ::umask(previous);
        // The lock file is checked too, because other users of the group must be able to lock.
        for (const std::string& path : {path_, path_ + ".lock"}) {
            struct stat status {};
            ASSERT_EQ(::lstat(path.c_str(), &status), 0) << path;
            EXPECT_TRUE(S_ISREG(status.st_mode)) << path;
            EXPECT_EQ(status.st_mode & 07777, 0660u) << path;
            EXPECT_EQ(status.st_gid, group) << path;
        }
        ::unlink(path_.c_str());
        ::unlink((path_ + ".lock").c_str());
    }
}

// A file that already exists keeps its content and its 0640 mode under both createIfMissing
// values.
TEST_F(LockableFileTest, AnExistingFileIsOpenedAsItIs) {
    writeFile(path_, "{\"kept\":1}");
    ::chmod(path_.c_str(), 0640);
    for (const bool createIfMissing : {false, true}) {
        LockableFile file(path_.c_str(), createIfMissing);
        EXPECT_EQ(readLocked(file), "{\"kept\":1}");
    }
    struct stat status {};
    ASSERT_EQ(::stat(path_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(LockableFileTest, EveryWriteLeavesExactlyItsBytes) {
    LockableFile file(path_.c_str(), true);
    EXPECT_EQ(readLocked(file), "");
    const std::string texts[] = {
        std::string(10000, 'x'),       // more than one read
        "short",                       // no tail of the longer text
        std::string("a\0b\n\xff", 5),  // any byte
        "",
    };
    for (const std::string& text : texts) {
        writeLocked(file, text);
        EXPECT_EQ(readLocked(file), text);
        EXPECT_EQ(contentOf(path_), text);
    }
    // After four replacing writes only the file and its lock remain, so each write's temporary
    // file is gone.
    EXPECT_EQ(entriesOf(folder_.path()),
              (std::set<std::string>{"kzswitch.config", "kzswitch.config.lock"}));
}

TEST_F(LockableFileTest, AFileReplacedByAnotherProgramIsReadUnderTheNextLock) {
    LockableFile file(path_.c_str(), true);
    writeLocked(file, "first");
    // As an editor saves: a new file renamed over the old one.
    writeFile(folder_.file("edited"), "edited");
    ASSERT_EQ(::rename(folder_.file("edited").c_str(), path_.c_str()), 0);
    EXPECT_EQ(readLocked(file), "edited");

    // A file removed behind its back is read as it was until the next write makes it again.
    ASSERT_EQ(::unlink(path_.c_str()), 0);
    EXPECT_EQ(readLocked(file), "edited");
    writeLocked(file, "again");
    EXPECT_EQ(contentOf(path_), "again");

    // Something other than a regular file put there fails the lock, which is then free again.
    ASSERT_EQ(::unlink(path_.c_str()), 0);
    ASSERT_EQ(::mkdir(path_.c_str(), 0770), 0);
    // The failing lock must be released, or the readLocked below would block.
    EXPECT_EQ(kztest::raisedBy([&] { file.lock(); }).code, -52006);
    ASSERT_EQ(::rmdir(path_.c_str()), 0);
    writeFile(path_, "back");
    EXPECT_EQ(readLocked(file), "back");
}

// A rename failure reports its own step, not the open failure.
TEST_F(LockableFileTest, AFailedRenameKeepsItsStepAndLeavesNoTemporaryFile) {
    LockableFile file(path_.c_str(), true);
    writeLocked(file, "old");
    // The path now names a folder that is not empty: the rename over it fails.
    ASSERT_EQ(::unlink(path_.c_str()), 0);
    ASSERT_EQ(::mkdir(path_.c_str(), 0770), 0);
    writeFile(path_ + "/inside", "");

    const std::string text = "new";
    const kztest::RaisedError error =
        kztest::raisedBy([&] { file.writeAll(text.data(), text.data() + text.size()); });

    // Code -52012 with kEndOfData and a comment but no path, unlike the open failures.
    EXPECT_EQ(error.code, -52012);
    EXPECT_EQ(error.errorConstant, "nKZVOLDS100::tStatus::kEndOfData");
    EXPECT_EQ(error.orderedData, "[" + kztest::commentEntry("Failed to rename file") + "]");
    EXPECT_NE(internalError(error).find(R"("api":"errno")"), std::string::npos) << error.json;
    EXPECT_EQ(entriesOf(folder_.path()),
              (std::set<std::string>{"kzswitch.config", "kzswitch.config.lock"}));
}

// The configuration folder's watcher would take any write for a change and read again.
TEST_F(LockableFileTest, ATransactionThatOnlyReadsReportsNoChangeToTheFolder) {
    {
        LockableFile made(path_.c_str(), true);
        writeLocked(made, "{}");
    }
    // Non-blocking, so a read with no pending events returns -1 with EAGAIN instead of blocking
    // the test.
    UniqueDescriptor watch(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    ASSERT_TRUE(watch.valid());
    constexpr uint32_t kChanges = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                  IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                                  IN_MOVE_SELF;
    ASSERT_GE(::inotify_add_watch(watch.get(), folder_.path().c_str(), kChanges), 0);
    char events[4096];

    LockableFile file(path_.c_str(), false);
    EXPECT_EQ(readLocked(file), "{}");
    // No event at all: the reading transaction must not create, modify or touch anything in the
    // folder.
    EXPECT_EQ(::read(watch.get(), events, sizeof events), -1);
    EXPECT_EQ(errno, EAGAIN);

    writeLocked(file, "{\"a\":1}");
    // A write must show up as at least one event.
    EXPECT_GT(::read(watch.get(), events, sizeof events), 0);
}

// The descriptor of the file's lock in this process.
int lockDescriptor(const std::string& lockPath) {
    // Checks descriptors 0 to 1023, comparing each /proc/self/fd link target with the lock's path
    // exactly; -1 when none matches.
    for (int descriptor = 0; descriptor < 1024; ++descriptor) {
        char target[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
        if (length > 0 && std::string(target, static_cast<size_t>(length)) == lockPath) {
            return descriptor;
        }
    }
    return -1;
}

TEST_F(LockableFileTest, AFailedLockBetweenProcessesReleasesTheThreadsMutex) {
    LockableFile file(path_.c_str(), true);
    const int descriptor = lockDescriptor(path_ + ".lock");
    ASSERT_GE(descriptor, 0);
    // A descriptor that names the file but cannot be locked.
    UniqueDescriptor pathOnly(::open((path_ + ".lock").c_str(), O_PATH | O_CLOEXEC));
    // Puts the O_PATH descriptor under LockableFile's own lock descriptor number, so its flock
    // fails with EBADF.
    ASSERT_EQ(::dup3(pathOnly.get(), descriptor, O_CLOEXEC), descriptor);

    const kztest::RaisedError error = kztest::raisedBy([&] { file.lock(); });
    // An OS fault with no translator, unlike the open failures, with EBADF in the details.
    EXPECT_EQ(error.code, -52008);
    EXPECT_EQ(error.errorConstant, "kzvolderr_osFault");
    EXPECT_EQ(error.translator, "");
    EXPECT_NE(internalError(error).find(errnoCode(EBADF)), std::string::npos) << error.json;

    // Another thread gets as far as the same failure instead of waiting for the mutex.
    int code = 0;
    // If the first failure had left the mutex held, this thread would block and join would never
    // return.
    std::thread other([&] { code = kztest::raisedBy([&] { file.lock(); }).code; });
    other.join();
    EXPECT_EQ(code, -52008);
}

}  // namespace
