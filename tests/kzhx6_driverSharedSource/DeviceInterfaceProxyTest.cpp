// The device-file operations over the stand-in port: open and close, the request block, the
// errno translation of failing calls, and windows.
#include "kzhx6_driverSharedSource/kernelInterface/tDeviceInterfaceProxy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "StandinModule.h"
#include "kzhx6_driverSharedSource/kernelInterface/RequestCodes.h"

namespace {

using kzhx6::nKZVOLD000::kDeviceFileSource;
using kzhx6::nKZVOLD000::MemoryMapping;
using kzhx6::nKZVOLD000::tDeviceInterfaceProxy;
using kztest::StandinModule;
using nKZVOLDS100::tStatus;

// Checks the code, component, source file and line a failure records. The expected lines tie each
// failure to one place in the device-file source, so editing that file shifts these numbers.
void expectFailure(const tStatus& status, int64_t code, uint64_t line) {
    EXPECT_EQ(status.code, code);
    EXPECT_STREQ(status.component, "kzhx6");
    EXPECT_STREQ(status.file, kDeviceFileSource);
    EXPECT_EQ(status.line, line);
}

// Sizes the module's switch-state buffer under the reset lock and commits it.
void sizeSwitchState(kzhx6::tInterfaceProxy_kzhx6& proxy, uint32_t size) {
    // Tests that map window 1 first size the buffer this way. The lock taken here counts as one
    // grant, as the no-op test relies on.
    tStatus status;
    proxy.lockForReset(status);
    proxy.setSwitchStateBufferSize(size, status);
    proxy.executeCommandsAndUnlock(nullptr, 0, true, status);
    ASSERT_EQ(status.code, 0);
}

// The permission text ("rw-s", "r--s") of the mapping that starts at address.
std::string mappingPermissions(const void* address) {
    // Each line of /proc/self/maps starts with "start-end permissions". The start is parsed as hex
    // and compared with the address; if no mapping starts there, empty text is returned.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range;
        std::string permissions;
        fields >> range >> permissions;
        if (std::stoull(range.substr(0, range.find('-')), nullptr, 16) ==
            reinterpret_cast<uintptr_t>(address)) {
            return permissions;
        }
    }
    return {};
}

TEST(DeviceInterfaceProxyTest, OpensAndClosesTheDeviceFile) {
    StandinModule module;
    // Building a StandinModule leaves its proxy open.
    EXPECT_TRUE(module.proxy.isOpen());

    module.proxy.close();
    EXPECT_FALSE(module.proxy.isOpen());
    module.proxy.close();  // nothing left to close
    EXPECT_FALSE(module.proxy.isOpen());
}

TEST(DeviceInterfaceProxyTest, AFileThatDoesNotOpenLeavesTheProxyClosed) {
    kzdriver::DeviceTree tree;
    tDeviceInterfaceProxy proxy;
    tStatus status;

    proxy.open((tree.folder() + "/dev/missing").c_str(), status);

    EXPECT_FALSE(proxy.isOpen());
    expectFailure(status, -52006, 46);
}

TEST(DeviceInterfaceProxyTest, RequestsOnAClosedProxyFailWithResourceNotFound) {
    tDeviceInterfaceProxy proxy;
    tStatus status;
    uint32_t in = 0;
    uint32_t out = 0;

    EXPECT_EQ(proxy.request(0x200104, &in, 4, &out, 4, status), 0u);

    expectFailure(status, -52006, 85);
}

TEST(DeviceInterfaceProxyTest, SendsTheBlockAndReturnsTheCountTheDriverLeft) {
    StandinModule module;
    tStatus status;
    int32_t in = 0;
    uint32_t out[2] = {};

    // 4 bytes go in and 8 come back. The 8 returned is the count the driver reported, not the size
    // the caller passed.
    const uint32_t returned =
        module.proxy.request(kzhx6::request::kGetSettlingTime, &in, 4, out, 8, status);

    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(returned, 8u);
    EXPECT_EQ(out[0], 3000u);
    // The recorded block carries the caller's buffer addresses and sizes, so the driver writes
    // straight into out.
    const auto requests = kzdriver::recordedRequests();
    ASSERT_EQ(requests.size(), 1u);
    kzhx6::nKZVOLD000::DeviceInterfaceRequest block;
    std::memcpy(&block, requests[0].block.data(), sizeof block);
    EXPECT_EQ(block.input, reinterpret_cast<uintptr_t>(&in));
    EXPECT_EQ(block.output, reinterpret_cast<uintptr_t>(out));
    EXPECT_EQ(block.inputSize, 4u);
    EXPECT_EQ(block.outputSize, 8u);
}

struct ErrnoCase {
    int error;
    int64_t code;
};

// Makes a failing case name its errno in the test output.
void PrintTo(const ErrnoCase& c, std::ostream* out) {
    *out << "errno " << c.error;
}

class RequestErrnoTest : public testing::TestWithParam<ErrnoCase> {};

TEST_P(RequestErrnoTest, AFailingRequestGetsTheErrnoTranslation) {
    StandinModule module;
    // Scripts the driver to fail kLock with this case's errno.
    kzdriver::scriptAnswer(module.path, kzhx6::request::kLock, {GetParam().error, {}});
    tStatus status;
    int32_t in = 0;
    int32_t out = 0;

    EXPECT_EQ(module.proxy.request(kzhx6::request::kLock, &in, 4, &out, 4, status), 0u);

    expectFailure(status, GetParam().code, 85);
}

// Each errno maps to its own status code. An unlisted errno is not covered here.
INSTANTIATE_TEST_SUITE_P(Errnos, RequestErrnoTest,
                         testing::Values(ErrnoCase{EINTR, -52025}, ErrnoCase{ENOTTY, -52002},
                                         ErrnoCase{131, -52008}, ErrnoCase{EIO, -52024},
                                         ErrnoCase{EBUSY, -52031}, ErrnoCase{EPERM, -52026},
                                         ErrnoCase{ETIMEDOUT, -52007}));

TEST(DeviceInterfaceProxyTest, ReadAndWriteOfAModuleAreNotSupported) {
    StandinModule module;
    char buffer[4] = {};
    tStatus readStatus;
    tStatus writeStatus;

    // Unsupported read and write return -1 and fail at separate lines, 105 and 123.
    EXPECT_EQ(module.proxy.read(buffer, sizeof buffer, readStatus), -1);
    EXPECT_EQ(module.proxy.write(buffer, sizeof buffer, writeStatus), -1);

    expectFailure(readStatus, -52002, 105);
    expectFailure(writeStatus, -52002, 123);
}

TEST(DeviceInterfaceProxyTest, CallsWithAnErrorInTheStatusDoNothing) {
    StandinModule module;
    sizeSwitchState(module.proxy, 64);
    kzdriver::clearRecordedRequests();
    // Every call below must return 0 or null, send nothing to the driver and leave -5 in place.
    tStatus status = kztest::statusHolding(-5);
    MemoryMapping mapping;
    char buffer[4] = {};
    int32_t in = 0;

    EXPECT_EQ(module.proxy.request(kzhx6::request::kLock, &in, 4, &in, 4, status), 0u);
    EXPECT_EQ(module.proxy.read(buffer, 4, status), 0);
    EXPECT_EQ(module.proxy.write(buffer, 4, status), 0);
    EXPECT_EQ(module.proxy.map(1, 64, 1, mapping, status), nullptr);

    EXPECT_TRUE(kzdriver::recordedRequests().empty());
    EXPECT_EQ(mapping.address, nullptr);
    EXPECT_EQ(status.code, -5);
    EXPECT_EQ(module.control().lockGrants(), 1u);  // the sizing above only
}

TEST(DeviceInterfaceProxyTest, Window1IsTheSwitchStateBuffer) {
    StandinModule module;
    sizeSwitchState(module.proxy, 64);
    tStatus status;
    MemoryMapping mapping;

    // Mode 1 maps window 1 writable and shared. A byte written through the mapping shows up in the
    // module's live state.
    void* address = module.proxy.map(1, 64, 1, mapping, status);

    ASSERT_NE(address, nullptr);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(mapping.address, address);
    EXPECT_EQ(mapping.length, 64u);
    EXPECT_EQ(mappingPermissions(address), "rw-s");
    static_cast<uint8_t*>(address)[63] = 0x5A;
    EXPECT_EQ(module.control().liveSwitchState()[63], 0x5A);

    // unmap clears the address, so a second unmap of the same mapping finds nothing to release.
    module.proxy.unmap(mapping);
    EXPECT_EQ(mapping.address, nullptr);
    module.proxy.unmap(mapping);  // an empty mapping is left alone
}

TEST(DeviceInterfaceProxyTest, MapModeOtherThanOneMapsReadOnly) {
    StandinModule module;
    sizeSwitchState(module.proxy, 64);
    tStatus status;
    MemoryMapping mapping;

    // Mode 0 gives a read-only mapping.
    void* address = module.proxy.map(1, 64, 0, mapping, status);

    ASSERT_NE(address, nullptr);
    EXPECT_EQ(mappingPermissions(address), "r--s");
    module.proxy.unmap(mapping);
}

TEST(DeviceInterfaceProxyTest, AWindowTheDriverRefusesLeavesTheMappingEmpty) {
    StandinModule module;
    sizeSwitchState(module.proxy, 64);
    tStatus status;
    MemoryMapping mapping;
    // A non-null address lets the test see that a failed map clears it.
    mapping.address = &mapping;  // stale content must be cleared

    EXPECT_EQ(module.proxy.map(2, 64, 1, mapping, status), nullptr);

    EXPECT_EQ(mapping.address, nullptr);
    expectFailure(status, -52005, 148);
}

}  // namespace
