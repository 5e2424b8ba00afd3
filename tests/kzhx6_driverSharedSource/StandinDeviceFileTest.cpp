// Making a module's device file: every block allocated up front, an existing file made over in
// place, and a symbolic link at the path refused.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "kzdriver/StandinDriver.h"

namespace {

struct stat statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

// A hole in the file would be filled only by a store through the mapping, which on a full disk
// ends the process with SIGBUS.
void expectFullyAllocated(const std::string& path) {
    const struct stat status = statusOf(path);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_GT(status.st_size, 0);
    EXPECT_GE(static_cast<uint64_t>(status.st_blocks) * 512, static_cast<uint64_t>(status.st_size));
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class DeviceFileTest : public testing::Test {
protected:
    std::string at(const std::string& name) const { return tree_.folder() + "/" + name; }

    kzdriver::DeviceTree tree_;  // a temporary folder, removed at the end
};

TEST_F(DeviceFileTest, ANewFileIsAFreshModuleWithEveryBlockAllocated) {
    const std::string file = at("module");
    kzdriver::createDeviceFile(file, 6610);

    expectFullyAllocated(file);
    kzdriver::ModuleControl control(file);
    EXPECT_EQ(control.model(), 6610u);
    EXPECT_EQ(control.switchStateSize(), 0u);
}

TEST_F(DeviceFileTest, AnExistingFileIsMadeOverInPlace) {
    const std::string module = at("module");
    kzdriver::createDeviceFile(module, 6610);
    kzdriver::ModuleControl(module).setBusyAnswers(4);
    const std::string other = at("other");
    std::ofstream(other) << "not a module";

    for (const std::string& file : {module, other}) {
        const ino_t before = statusOf(file).st_ino;
        kzdriver::createDeviceFile(file, 6632);

        EXPECT_EQ(statusOf(file).st_ino, before) << file;
        expectFullyAllocated(file);
        kzdriver::ModuleControl control(file);
        EXPECT_EQ(control.model(), 6632u);
        EXPECT_EQ(control.busyAnswersLeft(), 0u);
    }
}

TEST_F(DeviceFileTest, ASymbolicLinkAtThePathIsRefusedAndItsTargetLeftAlone) {
    const std::string target = at("target");
    std::ofstream(target) << "kept";
    const std::string missing = at("missing");
    const std::string link = at("link");
    const std::string dangling = at("dangling");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(::symlink(missing.c_str(), dangling.c_str()), 0);

    EXPECT_THROW(kzdriver::createDeviceFile(link, 6610), std::runtime_error);
    EXPECT_THROW(kzdriver::createDeviceFile(dangling, 6610), std::runtime_error);

    EXPECT_EQ(contentOf(target), "kept");
    EXPECT_NE(::access(missing.c_str(), F_OK), 0) << "the dangling link's target was created";
    EXPECT_TRUE(S_ISLNK(statusOf(link).st_mode));
}

}  // namespace
