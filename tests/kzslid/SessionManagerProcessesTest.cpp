// The process's session information manager against a second process (the program run again)
// that records a device: refused while it lives, admitted once it was killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "kzslid/ipc/ProcessChecker.h"
#include "kzslid/session/SessionInformationManagerSingleton.h"
#include "support/OwnedStatus.h"
#include "support/Processes.h"
#include "support/SemaphoreSweep.h"

namespace {

using kztest::OwnedStatus;

// Marks the spawned copy of this program: spawnSelf sets it to 1 in the child's environment, and
// each test checks it first to take the child branch instead of the parent's.
constexpr char kChildVariable[] = "KZ_SESSION_MANAGER_TEST_CHILD";
// The code handed to checkSessionPolicy as the one to report when another live process holds the
// device; the first test compares status.code against it.
constexpr int32_t kReserved = static_cast<int32_t>(0xBFFA4001u);
// Every record and query in both processes uses this 16-byte GUID, so the parent and child address
// the same device; bytes past the first two are zero.
const uint8_t kDevice[16] = {0x47, 0x11};

// The auto-close callback for records that are not to be removed on request; it answers 0 and
// leaves the record in place.
int32_t closeNothing(uint32_t) { return 0; }

// Set only in the child of the second test before its record is added, because closeRemoving is a
// plain function pointer and cannot capture the manager.
kzslid::SessionInformationManager* childManager = nullptr;

// The owner's close, run by its listener: removes the session's record.
int32_t closeRemoving(uint32_t handle) {
    // The callback takes its own lock on the manager before removing the record, and its return
    // value is the removal's status code.
    OwnedStatus status;
    const kzslid::ScopedLock token(*childManager, status);
    childManager->removeSessionInformation(token, handle, status);
    return status.code;
}

// Registers the close callback and adds one record owned by the current process, both under a
// single ScopedLock. autoClose 2 selects closeRemoving and any other value selects closeNothing.
void recordDevice(kzslid::SessionInformationManager& manager, uint32_t handle,
                  kzerr::Status& status, uint32_t autoClose = 1) {
    kzslid::ProcessChecker checker;
    const kzslid::ScopedLock token(manager, status);
    manager.registerAutoCloseCallback(token, autoClose == 2 ? &closeRemoving : &closeNothing,
                                      status);
    kzslid::SessionRecordFields fields;
    std::memcpy(fields.deviceGuid, kDevice, 16);
    fields.sessionHandle = handle;
    // The owner's identity is what the other process later judges alive or dead; the first test
    // shows it carries the pid and the start time.
    fields.owner = checker.currentProcessIdentity(status);
    fields.autoClose = autoClose;
    fields.accessKind = 2;
    fields.accessMask = ~uint64_t{0};
    fields.resourceName = "PXI1Slot4";
    manager.addSessionInformation(token, fields, status);
}

TEST(SessionManagerProcesses, AnotherProcessRecordRefusesUntilItsProcessIsKilled) {
    // Only the spawned copy has the variable set, so the same test body serves as both sides.
    if (std::getenv(kChildVariable) != nullptr) {
        OwnedStatus status;
        kzslid::SessionInformationManagerSingleton holder;
        kzslid::SessionInformationManager* manager = holder.get(status);
        if (manager == nullptr) {
            // _Exit ends the child at once, without atexit handlers or static destructors; with no
            // record ever added, the parent's wait for one fails.
            std::_Exit(1);
        }
        recordDevice(*manager, 1, status);
        // The record must stay owned by a live process until the parent kills it.
        for (;;) {
            ::pause();  // until killed
        }
    }
    // Constructed before the manager, so by reverse destruction order it is destroyed after the
    // manager.
    const kztest::SemaphoreSweep semaphores(kzslid::kSessionTableSegment);
    OwnedStatus status;
    kzslid::SessionInformationManagerSingleton holder;
    kzslid::SessionInformationManager* manager = holder.get(status);
    ASSERT_NE(manager, nullptr) << status.text();
    kzslid::ProcessChecker checker;
    const kzslid::ProcessIdentity self = checker.currentProcessIdentity(status);
    const kzslid::SessionRequest request{kDevice, self};

    // The filter matches only this test (the other one starts with AnyProcess), so the child runs
    // this body and takes its branch.
    const pid_t child = kztest::spawnSelf("SessionManagerProcesses.AnotherProcess*",
                                          {std::string(kChildVariable) + "=1"});
    ASSERT_NE(child, 0);
    // Polls until the child's record appears. Each scan uses its own status, so a failed poll
    // leaves the test's status untouched.
    ASSERT_TRUE(kztest::eventually([&] {
        OwnedStatus scan;
        const kzslid::ScopedLock token(*manager, scan);
        return manager->isDeviceInUse(token, kDevice, scan);
    }));
    {
        const kzslid::ScopedLock token(*manager, status);
        // While the child lives, its record makes the policy check fail with exactly kReserved.
        manager->checkSessionPolicy(token, request, kReserved, status);
        EXPECT_EQ(status.code, kReserved);
        // The status is reused, so the expected error is cleared before the next calls.
        status.code = 0;
        std::vector<const uint8_t*> sessions;
        manager->listSessions(token, kDevice, sessions, status);
        EXPECT_EQ(sessions.size(), 1u);
    }
    ::kill(child, SIGKILL);
    // -1 is what waitForExit returns for this signal-killed child.
    EXPECT_EQ(kztest::waitForExit(child), -1);
    {
        const kzslid::ScopedLock token(*manager, status);
        // The same request is now admitted, and afterwards the dead owner's record no longer makes
        // the device in use.
        manager->checkSessionPolicy(token, request, kReserved, status);
        EXPECT_FALSE(status.isError()) << status.text();
        EXPECT_FALSE(manager->isDeviceInUse(token, kDevice, status));
    }
    // A record of this pid with another start time is an earlier process's.
    {
        const kzslid::ScopedLock token(*manager, status);
        kzslid::SessionRecordFields fields;
        std::memcpy(fields.deviceGuid, kDevice, 16);
        fields.sessionHandle = 2;
        // Same pid as this live process but start time + 1, so the identity matches no running
        // process; the record is judged stale even though the pid lives.
        fields.owner = {self.pid, self.startTime + 1};
        fields.accessKind = 2;
        fields.accessMask = ~uint64_t{0};
        fields.resourceName = "PXI1Slot4";
        manager->addSessionInformation(token, fields, status);
        ASSERT_FALSE(status.isError()) << status.text();
        manager->checkSessionPolicy(token, request, kReserved, status);
        EXPECT_FALSE(status.isError()) << status.text();
        EXPECT_FALSE(manager->isDeviceInUse(token, kDevice, status));
    }
}

// Wraps the in-use scan with its own lock and status for use inside eventually.
bool deviceInUse(kzslid::SessionInformationManager& manager) {
    OwnedStatus scan;
    const kzslid::ScopedLock token(manager, scan);
    return manager.isDeviceInUse(token, kDevice, scan);
}

// The second process records the device with AnyProcess; this one's check rings its listener,
// whose close removes the record and answers.
TEST(SessionManagerProcesses, AnyProcessSessionOfAnotherProcessIsClosedByItsListener) {
    if (std::getenv(kChildVariable) != nullptr) {
        OwnedStatus status;
        kzslid::SessionInformationManagerSingleton holder;
        // Assigned before recordDevice registers closeRemoving, which dereferences it.
        childManager = holder.get(status);
        if (childManager == nullptr) {
            std::_Exit(1);
        }
        // Handle 3 with autoClose 2 registers closeRemoving, so a policy check from another
        // process can have this record removed.
        recordDevice(*childManager, 3, status, 2);
        // Exit with 1 so the parent's wait for the record fails instead of hanging.
        if (status.isError()) {
            std::_Exit(1);
        }
        for (;;) {
            ::pause();  // until killed: ending earlier would end the listener before it answers
        }
    }
    const kztest::SemaphoreSweep semaphores(kzslid::kSessionTableSegment);
    OwnedStatus status;
    kzslid::SessionInformationManagerSingleton holder;
    kzslid::SessionInformationManager* manager = holder.get(status);
    ASSERT_NE(manager, nullptr) << status.text();
    kzslid::ProcessChecker checker;
    const kzslid::SessionRequest request{kDevice, checker.currentProcessIdentity(status)};
    // This filter matches only this test, so the child runs this body.
    const pid_t child = kztest::spawnSelf("SessionManagerProcesses.AnyProcess*",
                                          {std::string(kChildVariable) + "=1"});
    ASSERT_NE(child, 0);
    ASSERT_TRUE(kztest::eventually([&] { return deviceInUse(*manager); }));
    {
        const kzslid::ScopedLock token(*manager, status);
        // The child is still alive here. The check reaches its listener, closeRemoving deletes the
        // record and answers 0, so the request passes and the device is free.
        manager->checkSessionPolicy(token, request, kReserved, status);
        EXPECT_FALSE(status.isError()) << status.text();
        EXPECT_FALSE(manager->isDeviceInUse(token, kDevice, status));
    }
    ::kill(child, SIGKILL);
    kztest::waitForExit(child);
}

}  // namespace
