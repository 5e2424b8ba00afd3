// Two processes map one module and take turns under the device-wide lock. The test binary
// runs itself again as the second process (same test, with KZ_TWO_PROCESS_MODULE set).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "StandinModule.h"
#include "support/Processes.h"

namespace {

using kztest::eventually;
using kztest::waitForExit;

using kzhx6::nKZVOLD000::MemoryMapping;
using nKZVOLDS100::tStatus;

constexpr char kModuleVariable[] = "KZ_TWO_PROCESS_MODULE";
constexpr char kReportVariable[] = "KZ_TWO_PROCESS_REPORT_FD";
constexpr uint32_t kSize = 32;
constexpr auto kPatience = std::chrono::seconds(30);

// The second process: map the module, report, wait for the lock, then one update that is
// dropped and one that is committed. Reports one byte per step: 'm' mapped, then the first
// buffer byte it saw under the lock.
int runSecondProcess(const char* path, int report) {
    kzhx6::tInterfaceProxy_kzhx6 proxy;
    tStatus status;
    proxy.open(path, status);
    MemoryMapping mapping;
    auto* buffer = static_cast<uint8_t*>(proxy.map(1, kSize, 1, mapping, status));
    if (buffer == nullptr) {
        return 2;
    }
    const char mapped = 'm';
    if (::write(report, &mapped, 1) != 1) {
        return 3;
    }
    proxy.lock(status);  // waits for the first process
    const char seen = static_cast<char>(buffer[0]);
    buffer[0] = 0x33;
    proxy.executeCommandsAndUnlock(nullptr, 0, false, status);
    proxy.lock(status);
    const char afterRollBack = static_cast<char>(buffer[0]);
    buffer[0] = 0x22;
    const uint32_t word = 0x040001F7;
    proxy.executeCommandsAndUnlock(&word, 1, true, status);
    const char seenBytes[2] = {seen, afterRollBack};
    if (::write(report, seenBytes, 2) != 2) {
        return 3;
    }
    proxy.unmap(mapping);
    return status.code == 0 ? 0 : 4;
}

// Reads exactly n bytes from fd within the patience bound.
std::string readReport(int fd, size_t n) {
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (bytes.size() < n && std::chrono::steady_clock::now() < deadline) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, 100) > 0) {
            char byte;
            if (::read(fd, &byte, 1) != 1) {
                break;
            }
            bytes += byte;
        }
    }
    return bytes;
}

// Waits for the child's exit within the patience bound; kills it when it does not end.
TEST(TwoProcessLockTest, BothProcessesMapOneModuleAndTheLockExcludesTheOther) {
    if (const char* path = std::getenv(kModuleVariable)) {
        const int report = std::atoi(std::getenv(kReportVariable));
        std::_Exit(runSecondProcess(path, report));
    }

    kztest::StandinModule module;
    std::vector<uint8_t> initial(kSize, 0);
    {
        tStatus status;
        module.proxy.lockForReset(status);
        module.proxy.setSwitchStateBufferSize(kSize, status);
        module.proxy.executeCommandsAndUnlock(nullptr, 0, true, status);
        ASSERT_EQ(status.code, 0);
    }
    tStatus status;
    MemoryMapping mapping;
    auto* buffer = static_cast<uint8_t*>(module.proxy.map(1, kSize, 1, mapping, status));
    ASSERT_NE(buffer, nullptr);
    module.proxy.lock(status);
    ASSERT_EQ(status.code, 0);

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const std::string moduleSetting = std::string(kModuleVariable) + "=" + module.path;
    const std::string reportSetting =
        std::string(kReportVariable) + "=" + std::to_string(pipeFds[1]);
    const pid_t child = kztest::spawnSelf(
        "TwoProcessLockTest.BothProcessesMapOneModuleAndTheLockExcludesTheOther",
        {moduleSetting, reportSetting});
    ASSERT_NE(child, 0);
    ::close(pipeFds[1]);

    // The child has mapped the module and then waits in its lock request.
    EXPECT_EQ(readReport(pipeFds[0], 1), "m");
    const auto control = module.control();
    EXPECT_TRUE(eventually([&] { return control.lockWaiters() == 1; }));
    EXPECT_EQ(control.lockHolder(), getpid());
    buffer[0] = 0x11;  // this process's update, committed below
    module.proxy.executeCommandsAndUnlock(nullptr, 0, true, status);
    EXPECT_EQ(status.code, 0);

    const std::string seen = readReport(pipeFds[0], 2);
    ::close(pipeFds[0]);
    EXPECT_EQ(waitForExit(child), 0);

    // The child saw the committed update, its dropped update was rolled back, and its
    // committed one is in the memory this process maps.
    EXPECT_EQ(seen, std::string("\x11\x11"));
    EXPECT_EQ(buffer[0], 0x22);
    EXPECT_EQ(control.committedSwitchState()[0], 0x22);
    EXPECT_EQ(control.relayCount(5), 1u);
    const auto unlocks = control.unlocks();
    ASSERT_EQ(unlocks.size(), 4u);
    EXPECT_EQ(unlocks[1].pid, getpid());
    EXPECT_EQ(unlocks[2].pid, child);
    EXPECT_FALSE(unlocks[2].commit);
    EXPECT_EQ(unlocks[3].pid, child);
    EXPECT_TRUE(unlocks[3].commit);
    EXPECT_EQ(unlocks[3].words, std::vector<uint32_t>{0x040001F7});
    module.proxy.unmap(mapping);
}

TEST(TwoProcessLockTest, AHolderThatDiesLeavesTheLockFreeAndItsUpdateUndone) {
    kztest::StandinModule module;
    {
        tStatus status;
        module.proxy.lockForReset(status);
        module.proxy.setSwitchStateBufferSize(kSize, status);
        module.proxy.executeCommandsAndUnlock(nullptr, 0, true, status);
        ASSERT_EQ(status.code, 0);
    }
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Takes the lock, changes the buffer and dies holding it.
        ::close(pipeFds[0]);
        kzhx6::tInterfaceProxy_kzhx6 proxy;
        tStatus status;
        proxy.open(module.path.c_str(), status);
        MemoryMapping mapping;
        auto* buffer = static_cast<uint8_t*>(proxy.map(1, kSize, 1, mapping, status));
        proxy.lock(status);
        if (buffer != nullptr) {
            buffer[0] = 0x44;
        }
        const char done = status.code == 0 && buffer != nullptr ? 'l' : 'x';
        (void)!::write(pipeFds[1], &done, 1);
        std::_Exit(0);
    }
    ::close(pipeFds[1]);
    EXPECT_EQ(readReport(pipeFds[0], 1), "l");
    ::close(pipeFds[0]);
    EXPECT_EQ(waitForExit(child), 0);

    tStatus status;
    module.proxy.lock(status);

    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(module.control().liveSwitchState()[0], 0);
    module.proxy.executeCommandsAndUnlock(nullptr, 0, false, status);
}

}  // namespace
