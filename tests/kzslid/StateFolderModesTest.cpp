// The modes of the state folders D/kz-switch, its lock and its shm folder below the relocated
// shared state directory: the driver gives its shared mode only to the folders it makes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kzslid/DriverDirectories.h"
#include "kzslid/shared/MutexCrossProcess.h"
#include "kzslid/shared/SharedMemory.h"
#include "support/OwnedStatus.h"

namespace {

namespace fs = std::filesystem;
using kztest::OwnedStatus;

constexpr unsigned kMissing = 0;
constexpr std::array<const char*, 3> kLevels = {"", "lock", "shm"};

fs::path stateDirectory() {
    OwnedStatus status;
    kzhtl::err::String root;
    kzsysq::sharedstatedir(root, status);
    return fs::path(root.c_str()) / "kz-switch";
}

// The mode in octal, as an administrator writes it.
std::string octal(unsigned mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%04o", mode);
    return text;
}

std::string modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return octal(info.st_mode & 07777);
}

// The state folders afresh, each level made with its mode or left missing (and then every level
// below it too).
void layOut(const std::array<unsigned, 3>& modes) {
    fs::remove_all(stateDirectory());
    for (size_t level = 0; level < kLevels.size() && modes[level] != kMissing; ++level) {
        const fs::path folder = stateDirectory() / kLevels[level];
        fs::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), modes[level]), 0) << folder;
    }
}

// A lock and a segment: every level is opened for making files in it.
void useTheFolders(kzerr::Status& status) {
    kzslid::MutexCrossProcess mutex("Moded", status);
    kzslid::FixedSizeSharedMemory segment("Moded", 16, status);
}

TEST(StateFolders, ExistingFoldersKeepTheirModesLessWriteForOthersAndMissingOnesAreShared) {
    const struct {
        const char* name;
        std::array<unsigned, 3> before;  // D/kz-switch, lock, shm
        std::array<unsigned, 3> after;
    } cases[] = {
        {"administered", {02750, 02750, 02750}, {02750, 02750, 02750}},
        {"others may write", {02777, 02757, 0707}, {02775, 02755, 0705}},
        {"lock and shm missing", {02750, kMissing, kMissing}, {02750, 02770, 02770}},
        {"all missing", {kMissing, kMissing, kMissing}, {02770, 02770, 02770}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(layOut(c.before));
        OwnedStatus status;
        useTheFolders(status);
        ASSERT_FALSE(status.isError()) << status.text();
        for (size_t level = 0; level < kLevels.size(); ++level) {
            EXPECT_EQ(modeOf(stateDirectory() / kLevels[level]), octal(c.after[level]))
                << "'" << kLevels[level] << "'";
        }
    }
}

// A process of another user cannot change the mode of the folders (EPERM): it uses them as they
// are, and its files are made in them.
TEST(StateFolders, AnotherUsersFoldersOpenToOthersAreUsedAsTheyAre) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run a process as another user";
    }
    ASSERT_NO_FATAL_FAILURE(layOut({02777, 02777, 02777}));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        OwnedStatus status;
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            std::_Exit(2);
        }
        useTheFolders(status);
        std::_Exit(status.isError() ? 1 : 0);
    }
    int result = 0;
    ASSERT_EQ(::waitpid(child, &result, 0), child);
    ASSERT_TRUE(WIFEXITED(result));
    EXPECT_EQ(WEXITSTATUS(result), 0);
    for (const char* level : kLevels) {
        EXPECT_EQ(modeOf(stateDirectory() / level), "2777") << "'" << level << "'";
    }
    EXPECT_TRUE(fs::exists(stateDirectory() / "lock" / "ModedMutex"));
    EXPECT_TRUE(fs::exists(stateDirectory() / "shm" / "ModedSharedMemory"));
}

}  // namespace
