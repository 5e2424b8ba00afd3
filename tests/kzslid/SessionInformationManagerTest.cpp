// Admission of new sessions beside recorded ones: the policy rules, closing older sessions
// directly and through a listener, dead records, and closes that never close. Processes are
// played by a process checker whose current process and dead processes the test sets.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kzslid/autoclose/AutoCloseManager.h"
#include "kzslid/session/SessionInformationManager.h"
#include "kzslid/shared/MutexCrossProcess.h"
#include "support/OwnedStatus.h"
#include "support/SemaphoreSweep.h"

namespace {

using kztest::OwnedStatus;
using kzslid::ProcessIdentity;

// Code the test passes to checkSessionPolicy for a refusal; the tests expect it back in the status
// whenever a new session is refused.
constexpr int32_t kReserved = static_cast<int32_t>(0xBFFA4001u);
constexpr int32_t kTimedOut = -52007;
// Played processes as {pid, start time}; kB is the current process unless a test switches it.
const ProcessIdentity kA{1001, 11};
const ProcessIdentity kB{1002, 22};
// Two 16-byte device identities that differ, so records on one are ignored when the other is
// queried.
const uint8_t kDevice[16] = {1, 2, 3};
const uint8_t kOtherDevice[16] = {9};

// Process checker the test controls: a process is alive until kill adds its {pid, start time}
// pair, and the current identity is whatever become set last. The mutex serialises access from
// whichever threads call it.
class PlayedProcesses : public kzslid::ProcessCheckerInterface {
public:
    // Ignores the status; the pair must match exactly, so a dead {pid, old start time} leaves the
    // same pid with a new start time alive.
    bool isSameProcessAlive(int64_t pid, uint64_t startTime, kzerr::Status&) override {
        const std::lock_guard<std::mutex> guard(mutex_);
        return dead_.count({pid, startTime}) == 0;
    }
    int getProcessId() override { return static_cast<int>(current().pid); }
    ProcessIdentity currentProcessIdentity(kzerr::Status&) override { return current(); }

    ProcessIdentity current() {
        const std::lock_guard<std::mutex> guard(mutex_);
        return current_;
    }
    void become(ProcessIdentity identity) {
        const std::lock_guard<std::mutex> guard(mutex_);
        current_ = identity;
    }
    void kill(ProcessIdentity identity) {
        const std::lock_guard<std::mutex> guard(mutex_);
        dead_.insert({identity.pid, identity.startTime});
    }

private:
    std::mutex mutex_;
    ProcessIdentity current_ = kB;
    std::set<std::pair<int64_t, uint64_t>> dead_;
};

// Fields of an already recorded session, in the order kind, mask, priority, auto close,
// coexistence. The defaults are kind 2, every mask bit, priority 0, auto close 1 (SameProcess, in
// the row names below) and no coexistence.
struct Existing {
    uint32_t accessKind = 2;
    uint64_t accessMask = ~uint64_t{0};
    int32_t priority = 0;
    uint32_t autoClose = 1;
    uint32_t coexistence = 0;
};

class SessionManagerTest;
// The running fixture and the handles passed to close callbacks; they are globals because the
// callbacks are static functions that get only a handle.
SessionManagerTest* active = nullptr;
std::vector<uint32_t> closed;

class SessionManagerTest : public ::testing::Test {
protected:
    // Each test gets a table in a segment named after the test, so tests do not share records.
    void SetUp() override {
        active = this;
        closed.clear();
        const std::string name = std::string("Manager") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        table_ = std::make_unique<kzslid::SessionInformationTable>(
            std::make_unique<kzslid::GrowableSharedMemory>(name.c_str(), status_), status_);
        manager_ = std::make_unique<kzslid::SessionInformationManager>(autoClose_, processes_,
                                                                       *table_);
        // Checked after both constructions, since segment and table creation share status_.
        ASSERT_FALSE(status_.isError()) << status_.text();
    }
    void TearDown() override {
        // Destroys the manager first, before the table, checker and auto-close manager it was
        // given are destroyed.
        manager_.reset();
        active = nullptr;
    }

    // Records a session of `owner` written by it, as that process would.
    void record(ProcessIdentity owner, uint32_t handle, const Existing& e,
                const uint8_t* device = kDevice) {
        // Switches the played current process to the owner for the write, so the record is written
        // as that process would write it, then switches back.
        const ProcessIdentity was = processes_.current();
        processes_.become(owner);
        kzslid::SessionRecordFields fields;
        std::memcpy(fields.deviceGuid, device, 16);
        fields.sessionHandle = handle;
        fields.owner = owner;
        fields.accessKind = e.accessKind;
        fields.accessMask = e.accessMask;
        fields.priority = e.priority;
        fields.autoClose = e.autoClose;
        fields.coexistence = e.coexistence;
        fields.resourceName = "PXI1Slot4";
        // Each manager call here is made under a ScopedLock taken on the manager and passed in as
        // token.
        const kzslid::ScopedLock token(*manager_, status_);
        manager_->addSessionInformation(token, fields, status_);
        processes_.become(was);
    }

    kzslid::SessionRequest request(ProcessIdentity owner, uint32_t kind = 2,
                                   uint64_t mask = ~uint64_t{0}, int32_t priority = 0,
                                   uint32_t coexistence = 0) {
        // The defaults ask for kind 2 on kDevice with every mask bit, priority 0 and no
        // coexistence, matching a default Existing record.
        return {kDevice, owner, kind, mask, priority, coexistence};
    }

    bool query(const kzslid::SessionRequest& r) {
        const kzslid::ScopedLock token(*manager_, status_);
        return manager_->querySessionPolicy(token, r, status_);
    }
    void check(const kzslid::SessionRequest& r) {
        const kzslid::ScopedLock token(*manager_, status_);
        // kReserved is the code to report if the request is refused.
        manager_->checkSessionPolicy(token, r, kReserved, status_);
    }
    void registerClose(kzslid::CloseCallback callback) {
        const kzslid::ScopedLock token(*manager_, status_);
        manager_->registerAutoCloseCallback(token, callback, status_);
    }

    std::vector<uint8_t> tableBytes() {
        const kzslid::ScopedLock token(*manager_, status_);
        const auto range = table_->records(status_);
        return {range.first, range.end};
    }
    std::vector<uint32_t> handles() {
        std::vector<uint32_t> found;
        const kzslid::ScopedLock token(*manager_, status_);
        const auto range = table_->records(status_);
        // Records lie back to back and each starts with its own length, so adding that length
        // steps to the next; the handle is the 64-bit value at offset 0x18.
        for (uint8_t* r = range.first; r != range.end; r += kzslid::readUInt32(r)) {
            found.push_back(static_cast<uint32_t>(kzslid::readUInt64(r + 0x18)));
        }
        return found;
    }

    // Declared first, so it is built before every member below and destroyed after them.
    kztest::SemaphoreSweep semaphores_{"ManagerTest"};
    OwnedStatus status_;
    PlayedProcesses processes_;
    // lock_ reports into status_, so status_ must be declared above it; member order fixes
    // construction order.
    kzslid::MutexCrossProcess lock_{"ManagerTestAutoCloseMutex", status_};
    kzslid::AutoCloseManager autoClose_{"ManagerTest", lock_};
    std::unique_ptr<kzslid::SessionInformationTable> table_;
    std::unique_ptr<kzslid::SessionInformationManager> manager_;

public:
    // The owner's close: removes its record, as the driver's close does.
    static int32_t closeRemoving(uint32_t handle) {
        closed.push_back(handle);
        SessionManagerTest& t = *active;
        const ProcessIdentity was = t.processes_.current();
        t.processes_.become(kA);
        OwnedStatus status;
        const kzslid::ScopedLock token(*t.manager_, status);
        t.manager_->removeSessionInformation(token, handle, status);
        t.processes_.become(was);
        return status.code;
    }
    // A close that reports success but leaves the record in place.
    static int32_t closeNothing(uint32_t handle) {
        closed.push_back(handle);
        return 0;
    }
};

// kA's record uses the default SameProcess auto close, so kB may not close it: the request is
// refused with kReserved, and the table stays the same byte for byte.
TEST_F(SessionManagerTest, AnotherProcessSessionRefusesTheNewOneAndStays) {
    registerClose(&SessionManagerTest::closeRemoving);
    record(kA, 1, {});
    const std::vector<uint8_t> before = tableBytes();
    check(request(kB));
    EXPECT_EQ(status_.code, kReserved);
    // Clears the expected error before tableBytes uses status_ again.
    status_.code = 0;
    EXPECT_EQ(tableBytes(), before);
    EXPECT_TRUE(closed.empty());
}

// Both records belong to dead identities, one sharing kB's pid with an older start time; the check
// erases both and admits kB's request.
TEST_F(SessionManagerTest, DeadRecordsAreErasedAndTheNewSessionAdmitted) {
    record(kA, 1, {});
    record({kB.pid, 99}, 2, {});  // an earlier process that had B's pid
    processes_.kill(kA);
    processes_.kill({kB.pid, 99});
    check(request(kB));
    EXPECT_FALSE(status_.isError()) << status_.text();
    EXPECT_TRUE(handles().empty());
}

// Same process with a SameProcess record: the manager calls the close directly, once, with handle
// 1. After the close has removed that record, the new handle 2 is the only one.
TEST_F(SessionManagerTest, SameProcessSessionIsClosedOnceAtOnceWithoutAChannel) {
    registerClose(&SessionManagerTest::closeRemoving);
    processes_.become(kA);
    record(kA, 1, {});
    check(request(kA));
    EXPECT_FALSE(status_.isError()) << status_.text();
    EXPECT_EQ(closed, std::vector<uint32_t>{1});
    record(kA, 2, {});
    EXPECT_EQ(handles(), std::vector<uint32_t>{2});
}

// Runs once with a close that does nothing and once with no close registered. Either way the
// record stays and the request is refused; only the first run makes a call.
TEST_F(SessionManagerTest, ACloseThatDoesNotCloseIsAskedOnceThenRefused) {
    for (const kzslid::CloseCallback callback :
         {&SessionManagerTest::closeNothing, kzslid::CloseCallback{nullptr}}) {
        closed.clear();
        registerClose(callback);
        processes_.become(kA);
        record(kA, 1, {});
        check(request(kA));
        EXPECT_EQ(status_.code, kReserved);
        status_.code = 0;
        EXPECT_EQ(closed.size(), callback == nullptr ? 0u : 1u);
        const kzslid::ScopedLock token(*manager_, status_);
        // Removes the leftover record so the next round starts from an empty table.
        manager_->removeSessionInformation(token, 1, status_);
    }
}

TEST_F(SessionManagerTest, PolicyRules) {
    struct Row {
        const char* what;
        Existing existing;
        bool sameProcess;
        uint32_t kind;
        uint64_t mask;
        int32_t priority;
        uint32_t coexistence;
        bool admitted;
    };
    // Each row records a session of process a on kDevice and asks as a or as kB. For example, mask
    // 1 against mask 2 shares no bit, so it is admitted. An AnyProcess session of priority 5
    // refuses a request of priority 4 but admits one of priority 5. Coexistence asked by either
    // side admits within one process but not across processes.
    const Row rows[] = {
        {"kinds 0 and 1", {0, 1, 0, 0, 0}, false, 1, 1, 0, 0, true},
        {"kinds 1 and 0", {1, 1, 0, 0, 0}, false, 0, 1, 0, 0, true},
        {"kind 2 against 0", {2, 1, 0, 0, 0}, false, 0, 1, 0, 0, false},
        {"kind 1 against 2", {1, 1, 0, 0, 0}, false, 2, 1, 0, 0, false},
        {"equal kinds", {1, 1, 0, 0, 0}, false, 1, 1, 0, 0, false},
        {"masks 0x1 and 0x2", {2, 1, 0, 0, 0}, false, 2, 2, 0, 0, true},
        {"lower priority, closable", {2, 1, 5, 2, 0}, false, 2, 1, 4, 0, false},
        {"equal priority, AnyProcess", {2, 1, 5, 2, 0}, false, 2, 1, 5, 0, true},
        {"SameProcess of another process", {2, 1, 0, 1, 0}, false, 2, 1, 0, 0, false},
        {"SameProcess of this process", {2, 1, 0, 1, 0}, true, 2, 1, 0, 0, true},
        {"never closed, this process", {2, 1, 0, 0, 0}, true, 2, 1, 0, 0, false},
        {"overlap asked by the old one", {2, 1, 0, 0, 1}, true, 2, 1, 0, 0, true},
        {"overlap asked by the new one", {2, 1, 0, 0, 0}, true, 2, 1, 0, 1, true},
        {"overlap across processes", {2, 1, 0, 0, 1}, false, 2, 1, 0, 1, false},
    };
    // With closeNothing registered and only query called, no close may happen, so closed must stay
    // empty.
    registerClose(&SessionManagerTest::closeNothing);
    // Each row raises the start time, so its identities are new and none was killed in an earlier
    // row.
    uint64_t generation = 100;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ProcessIdentity a{kA.pid, ++generation};
        const ProcessIdentity ended{1003, generation};
        // The dead record comes first so it is erased even when the policy refuses at the record
        // after it.
        record(ended, 3, {});  // first, so that a refusal has passed it
        record(a, 1, row.existing);
        // A record on another device, which the query must neither weigh nor erase.
        record(a, 2, {}, kOtherDevice);
        processes_.kill(ended);
        const ProcessIdentity newOwner = row.sameProcess ? a : kB;
        processes_.become(newOwner);
        EXPECT_EQ(query(request(newOwner, row.kind, row.mask, row.priority, row.coexistence)),
                  row.admitted);
        EXPECT_FALSE(status_.isError()) << status_.text();
        // Only handle 3, whose owner is dead, is gone; handles 1 and 2 remain whether the request
        // was admitted or not.
        EXPECT_EQ(handles(), (std::vector<uint32_t>{1, 2}));  // only the dead record went
        EXPECT_TRUE(closed.empty());
        processes_.become(kB);
        processes_.kill(a);
        // Killing a and purging erases the row's records, leaving an empty table for the next row.
        manager_->purge(status_);
        EXPECT_TRUE(handles().empty());
    }
}

TEST_F(SessionManagerTest, DeviceScansEraseDeadRecordsAndGoOn) {
    registerClose(&SessionManagerTest::closeNothing);
    record(kA, 1, {});
    // kB's record: kind 2, mask 4, priority 0, auto close 2 (AnyProcess).
    record(kB, 2, {2, 4, 0, 2, 0});
    processes_.kill(kA);
    const kzslid::ScopedLock token(*manager_, status_);
    // kA's record is dead and is erased during the scan; kB's remains, so the device is in use.
    EXPECT_TRUE(manager_->isDeviceInUse(token, kDevice, status_));
    // Only the last argument differs: 4 matches kB's mask, while 3 shares no bit with it and reads
    // as free.
    EXPECT_TRUE(manager_->isDeviceInUseWith(token, kDevice, 2, 2, 4, status_));
    EXPECT_FALSE(manager_->isDeviceInUseWith(token, kDevice, 2, 2, 3, status_));
    EXPECT_FALSE(manager_->isDeviceInUse(token, kOtherDevice, status_));
    std::vector<uint64_t> masks;
    manager_->listAccessMasks(token, kDevice, masks, status_);
    // Only kB's mask 4 is listed, since the scans above erased the dead kA record.
    EXPECT_EQ(masks, std::vector<uint64_t>{4});
    // Removing a handle that has no record is not an error.
    manager_->removeSessionInformation(token, 77, status_);
    EXPECT_EQ(status_.code, 0);
}

TEST_F(SessionManagerTest, AnyProcessSessionIsClosedByItsListenerOrTheRequestTimesOut) {
    registerClose(&SessionManagerTest::closeRemoving);
    // Kind 2, every mask bit, priority 0, auto close 2 (AnyProcess).
    const Existing anyProcess{2, ~uint64_t{0}, 0, 2, 0};
    record(kA, 1, anyProcess);
    // kB's request reaches kA's listener, which runs closeRemoving for handle 1, and then the
    // check admits kB.
    check(request(kB));
    EXPECT_FALSE(status_.isError()) << status_.text();
    EXPECT_EQ(closed, std::vector<uint32_t>{1});
    EXPECT_TRUE(handles().empty());

    // With the owner's listener stopped nobody answers.
    record(kA, 2, anyProcess);
    // Key for the listener of handle 2: word 0 is the handle, and words 1 and 3 and words 2 and 4
    // repeat kA's pid and start time.
    kzslid::SessionKey key;
    key.words[0] = 2;
    key.words[1] = key.words[3] = static_cast<uint64_t>(kA.pid);
    key.words[2] = key.words[4] = kA.startTime;
    autoClose_.stopListening(key, status_);
    check(request(kB));
    // With the listener stopped, nobody answers the close request: the check ends as kTimedOut and
    // record 2 stays.
    EXPECT_EQ(status_.code, kTimedOut);
    status_.code = 0;
    EXPECT_EQ(handles(), std::vector<uint32_t>{2});
}

// The forms without an owner take the process that calls them as the owner, with coexistence 0.
TEST_F(SessionManagerTest, FormsWithoutAnOwnerTakeTheCallingProcess) {
    registerClose(&SessionManagerTest::closeRemoving);
    processes_.become(kA);
    {
        const kzslid::ScopedLock token(*manager_, status_);
        // The owner is not given here, so the calling process kA is taken as owner; the 64 passed
        // here is read back at 0x60 below.
        manager_->addSessionInformation(token, kDevice, 1, 0xFFFFFFFFu, 1, 2, ~uint64_t{0}, 64,
                                        0, nullptr, "PXI1Slot4", nullptr, status_);
        EXPECT_TRUE(manager_->querySessionPolicy(token, kDevice, 2, 1, 0, status_));
        // Only the last argument changes, from 0 to -1, and the answer turns to refused.
        EXPECT_FALSE(manager_->querySessionPolicy(token, kDevice, 2, 1, -1, status_));
    }
    const std::vector<uint8_t> bytes = tableBytes();
    // One record: 136 fixed bytes, PXI1Slot4 with its NUL (10 bytes), and the single NUL of an
    // empty second string.
    ASSERT_EQ(bytes.size(), 136u + 10 + 1);
    // Offsets 0x20 and 0x28 hold the owner's pid and start time, here the caller kA; 0x48 is
    // checked for the coexistence 0 these forms use.
    EXPECT_EQ(kzslid::readUInt64(bytes.data() + 0x20), static_cast<uint64_t>(kA.pid));
    EXPECT_EQ(kzslid::readUInt64(bytes.data() + 0x28), kA.startTime);
    EXPECT_EQ(kzslid::readUInt32(bytes.data() + 0x48), 0u);
    EXPECT_EQ(kzslid::readUInt64(bytes.data() + 0x60), 64u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 0x6C, bytes.begin() + 0x7C),
              std::vector<uint8_t>(16, 0));

    // Another process may not close the SameProcess session; its owner closes it.
    processes_.become(kB);
    {
        const kzslid::ScopedLock token(*manager_, status_);
        EXPECT_FALSE(manager_->querySessionPolicy(token, kDevice, 2, 1, 0, status_));
        // kB may not close kA's SameProcess session, so the check refuses with kReserved and calls
        // no close.
        manager_->checkSessionPolicy(token, kDevice, kReserved, status_);
        EXPECT_EQ(status_.code, kReserved);
        status_.code = 0;
    }
    EXPECT_TRUE(closed.empty());
    processes_.become(kA);
    {
        const kzslid::ScopedLock token(*manager_, status_);
        // Back as kA, the owner's check closes handle 1 directly and admits.
        manager_->checkSessionPolicy(token, kDevice, kReserved, 1, 1, 0, status_);
    }
    EXPECT_FALSE(status_.isError()) << status_.text();
    EXPECT_EQ(closed, std::vector<uint32_t>{1});
    EXPECT_TRUE(handles().empty());
}

TEST_F(SessionManagerTest, AFailedAppendStopsTheListenerAgain) {
    registerClose(&SessionManagerTest::closeRemoving);
    {
        const kzslid::ScopedLock token(*manager_, status_);
        // A used-byte count far beyond the mapping, so the table reads as damaged and the append
        // inside record() fails.
        const uint32_t corrupt = 0xFFFFFFF0u;
        std::memcpy(table_->segment().data(), &corrupt, sizeof corrupt);
        table_->segment().commit(sizeof corrupt, status_);
    }
    // Registers an AnyProcess session for kB whose append fails; after the failure, no listener
    // may be left running for its key.
    record(kB, 7, {2, 1, 0, 2, 0});
    EXPECT_TRUE(status_.isError());
    status_.code = 0;
    // Key built as for handle 2 above: handle 7, then kB's pid and start time twice.
    kzslid::SessionKey key;
    key.words[0] = 7;
    key.words[1] = key.words[3] = static_cast<uint64_t>(kB.pid);
    key.words[2] = key.words[4] = kB.startTime;
    EXPECT_FALSE(autoClose_.isListening(key));
    const kzslid::ScopedLock token(*manager_, status_);
    // Resets the used count to 0, an empty table, before the fixture is torn down.
    const uint32_t empty = 0;
    std::memcpy(table_->segment().data(), &empty, sizeof empty);
    table_->segment().commit(sizeof empty, status_);
}

}  // namespace
