// The Linux port where no module driver is installed: an empty walk, and the device-file
// operations against ordinary files, where the system's own errors come back translated.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kzvold/DriverPort.h"
#include "kzhx6_driverSharedSource/kernelInterface/tInterfaceProxy_kzhx6.h"
#include "kzjsonconfig/VOLDDeviceIteratorWithBusToken.h"
#include "kzvold/tDeviceInterfaceIterator.h"

namespace {

using kzhx6::nKZVOLD000::kDeviceFileSource;
using kzhx6::nKZVOLD000::MemoryMapping;
using kzhx6::nKZVOLD000::tDeviceInterfaceProxy;
using nKZVOLDS100::tStatus;

// Finds the module driver by whether its procfs folder exists; the empty-walk test skips when it
// does, because the walk would then find real modules.
bool driverInstalled() {
    struct stat info;
    return ::stat("/proc/driver/kz", &info) == 0;
}

// A scratch file of two pages, the second filled with 0xAB; removed at the end.
class ScratchFile {
public:
    // The file goes under TMPDIR, or under /tmp when TMPDIR is unset or empty. mkstemp overwrites
    // the six X characters of path_ in place, so path_ must stay a writable buffer, and it ends up
    // holding the real name.
    ScratchFile() {
        const char* base = std::getenv("TMPDIR");
        path_ =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kzport-linux-XXXXXX";
        const int fd = ::mkstemp(path_.data());
        // Two pages let a mapping one page in land wholly on the fill: with 4096-byte pages, bytes
        // 4096 to 8191 are 0xAB and bytes 0 to 4095 are zero.
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        std::vector<char> bytes(2 * page, 0);
        std::memset(bytes.data() + page, 0xAB, page);
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }
    // Unlinking in the destructor removes the file even when an assertion ends the test early.
    ~ScratchFile() { ::unlink(path_.c_str()); }
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
};

// Every failure checked here must carry the given code, the kzhx6 component, the device-file
// source and the expected recorded line.
void expectFailure(const tStatus& status, int64_t code, uint64_t line) {
    EXPECT_EQ(status.code, code);
    EXPECT_STREQ(status.component, "kzhx6");
    EXPECT_STREQ(status.file, kDeviceFileSource);
    EXPECT_EQ(status.line, line);
}

TEST(LinuxPortTest, TheProcfsRootIsTheDrivers) {
    EXPECT_STREQ(kzport::procfsRoot(), "/proc/driver/kz/");
}

TEST(LinuxPortTest, TheDeviceNodesLieInTheSystemsDevFolder) {
    EXPECT_STREQ(kzport::deviceNodeRoot(), "/dev");
    EXPECT_STREQ(kzport::kDriverNodeFolder, "kz");
}

TEST(LinuxPortTest, WithoutModulesTheWalkIsEmptyAndSucceeds) {
    if (driverInstalled()) {
        GTEST_SKIP() << "the module driver is installed here";
    }
    // The walk over kzhx6_driver_kzhx6 interfaces must be at its end at once and leave a zero
    // status, and the bus-token iterator over the same name must be empty as well.
    nKZVOLD000::tDeviceInterfaceIterator devices;
    tStatus status;

    devices.globDeviceInterfaces("kzhx6_driver_kzhx6", status);

    EXPECT_TRUE(devices.atEnd());
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(
        kzjsonconfig::internal::VOLDDeviceIteratorWithBusToken("kzhx6_driver_kzhx6").atEnd());
}

struct OpenFailureCase {
    const char* path;
    int64_t code;
};

// Printing only the path lets gtest show a failing case by its path instead of the struct's raw
// bytes.
void PrintTo(const OpenFailureCase& c, std::ostream* out) {
    *out << c.path;
}

class LinuxOpenFailureTest : public testing::TestWithParam<OpenFailureCase> {};

TEST_P(LinuxOpenFailureTest, AFailedOpenLeavesTheProxyClosed) {
    tDeviceInterfaceProxy proxy;
    tStatus status;

    // The three paths fail for different reasons: a missing file, a directory, and a path through
    // a regular file. In each case the proxy stays closed and the same line is recorded. EISDIR
    // and ENOTDIR both translate to -52008.
    proxy.open(GetParam().path, status);

    EXPECT_FALSE(proxy.isOpen());
    expectFailure(status, GetParam().code, 46);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LinuxOpenFailureTest,
    testing::Values(OpenFailureCase{"/proc/driver/kz/no-such-module", -52006},  // ENOENT
                    OpenFailureCase{"/proc", -52008},                           // EISDIR
                    OpenFailureCase{"/proc/self/status/x", -52008}));           // ENOTDIR

TEST(LinuxPortTest, ARequestToAnOrdinaryFileIsNotSupported) {
    ScratchFile file;
    kzhx6::tInterfaceProxy_kzhx6 proxy;
    tStatus status;
    // An ordinary file opens, so the failure comes from the request itself: the system refuses the
    // control call with ENOTTY, and the getter gives 0.
    proxy.open(file.path(), status);
    ASSERT_TRUE(proxy.isOpen());

    EXPECT_EQ(proxy.getSettlingTime(status), 0u);

    expectFailure(status, -52002, 85);  // ENOTTY
}

TEST(LinuxPortTest, RequestsOnAClosedProxyFindNoDevice) {
    kzhx6::tInterfaceProxy_kzhx6 proxy;
    tStatus status;

    // lock on a never-opened proxy still reaches the request call; its EBADF maps to -52006, the
    // same code that ENOENT gets.
    proxy.lock(status);

    expectFailure(status, -52006, 85);  // EBADF
}

TEST(LinuxPortTest, ReadAndWriteAreOneSystemCallEach) {
    ScratchFile file;
    tDeviceInterfaceProxy proxy;
    tStatus status;
    proxy.open(file.path(), status);
    char bytes[8] = {};

    // The file holds two pages, so the 8-byte read returns all 8, the following 3-byte write
    // returns 3, and status stays zero.
    EXPECT_EQ(proxy.read(bytes, sizeof bytes, status), 8);
    EXPECT_EQ(proxy.write("abc", 3, status), 3);
    EXPECT_EQ(status.code, 0);
}

TEST(LinuxPortTest, WindowOneLiesOnePageIntoTheDeviceFile) {
    ScratchFile file;
    tDeviceInterfaceProxy proxy;
    tStatus status;
    proxy.open(file.path(), status);
    MemoryMapping mapping;

    // Window 1 maps from one page into the file, so its first and sixteenth bytes are both the
    // 0xAB fill; unmap then sets mapping.address back to null.
    const auto* window = static_cast<const uint8_t*>(proxy.map(1, 16, 0, mapping, status));

    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window[0], 0xAB);
    EXPECT_EQ(window[15], 0xAB);
    EXPECT_EQ(status.code, 0);
    proxy.unmap(mapping);
    EXPECT_EQ(mapping.address, nullptr);
}

TEST(LinuxPortTest, AFileThatCannotBeMappedGivesItsErrnoTranslation) {
    tDeviceInterfaceProxy proxy;
    tStatus status;
    // /dev/null opens but cannot be mapped; mmap's ENODEV maps to -52006, and mapping.address
    // stays null.
    proxy.open("/dev/null", status);
    MemoryMapping mapping;

    EXPECT_EQ(proxy.map(1, 16, 1, mapping, status), nullptr);

    EXPECT_EQ(mapping.address, nullptr);
    expectFailure(status, -52006, 148);  // ENODEV
}

}  // namespace
