// Closing recorded sessions for a new one: the direct path, a listener rung over its channel in
// this process and in a second process, stopping listeners, and requests nobody answers.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kzslid/autoclose/AutoCloseChannel.h"
#include "kzslid/autoclose/AutoCloseManager.h"
#include "kzslid/autoclose/CloseFunction.h"
#include "kzslid/shared/MutexCrossProcess.h"
#include "kzslid/shared/SharedStatePaths.h"
#include "support/OwnedStatus.h"
#include "support/Processes.h"
#include "support/SemaphoreSweep.h"

namespace {

using kztest::OwnedStatus;

// Every shared name in these tests starts with kBase. The fixture's manager, the semaphore sweeps
// and the channels opened by channelState all get it, and channelExists looks for a file whose
// name begins with it.
constexpr char kBase[] = "AutoCloseTest";
// This variable is set only in the environment of the spawned copy of this binary. Its presence
// switches the two-process test into the child's role, and its decimal value is the handle the
// child listens for.
constexpr char kChildVariable[] = "KZ_AUTOCLOSE_TEST_HANDLE";
// The status codes the manager is expected to report: kTimedOut when a request gets no answer, and
// kInternal when no close callback is registered or a signaller cannot be made.
constexpr int32_t kTimedOut = -52007;
constexpr int32_t kInternal = -52003;

// Each handle the recording callback receives is appended here in order. SetUp clears it, so a
// test compares it with exactly the closes that test caused.
std::vector<uint32_t> calls;
// It is atomic because in the child process the main thread polls it while the listener thread's
// callback writes it.
std::atomic<uint32_t> lastClosed{0};

// This close callback records the handle in both places and returns 0, so any request it serves
// reports no error.
int32_t recordingClose(uint32_t handle) {
    calls.push_back(handle);
    lastClosed = handle;
    return 0;
}

// A key of this process's own, unique per test so that channels of earlier runs never meet.
kzslid::SessionKey keyOf(uint32_t handle, int64_t writerPid = ::getpid()) {
    // Words 1 and 3 carry the writer's process id, which lets the parent build the child's key as
    // keyOf(200, child), the same words the child builds with its own getpid().
    kzslid::SessionKey key;
    key.words[0] = handle;
    key.words[1] = static_cast<uint64_t>(writerPid);
    key.words[2] = 5;
    key.words[3] = static_cast<uint64_t>(writerPid);
    key.words[4] = 5;
    return key;
}

// Walks the whole shared-state directory from buildKzslidPath for the channel's shared-memory
// file. The file is named kBase, a fixed middle, the key's channelSuffix and "SharedMemory"; false
// when nothing matches.
bool channelExists(const kzslid::SessionKey& key) {
    OwnedStatus status;
    std::string directory;
    kzslid::buildKzslidPath(nullptr, directory, status);
    const std::string name = std::string(kBase) + "CrossProcessAutoCloseThreadSharedMemory" +
                             kzslid::channelSuffix(key) + "SharedMemory";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        if (entry.path().filename() == name) {
            return true;
        }
    }
    return false;
}

// Opens the key's channel and reads its state while holding the lock on the channel's shared
// memory.
uint32_t channelState(const kzslid::SessionKey& key) {
    OwnedStatus status;
    kzslid::CrossProcessAutoCloseSharedObjects channel(kBase, key, status);
    const kzslid::ScopedLock locked(channel.sharedMemory(), status);
    return channel.state(status);
}

// Member order matters. status_ is built before lock_, which reports into it, and lock_ before
// manager_, which takes it. SetUp then fails the test if building the lock set an error.
class AutoCloseTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        lastClosed = 0;
        ASSERT_FALSE(status_.isError()) << status_.text();
    }

    kztest::SemaphoreSweep semaphores_{kBase};
    OwnedStatus status_;
    kzslid::MutexCrossProcess lock_{"AutoCloseTestManagerMutex", status_};
    kzslid::AutoCloseManager manager_{kBase, lock_};
};

TEST_F(AutoCloseTest, SameProcessCloseCallsTheCallbackOnceAtOnceWithoutAChannel) {
    manager_.registerCallback(&recordingClose, status_);
    const kzslid::SessionKey key = keyOf(101);
    // With no listener for a key of this process, the callback is called directly, and no channel
    // file appears for the key.
    manager_.requestClose(key, 1, status_);
    EXPECT_FALSE(status_.isError()) << status_.text();
    EXPECT_EQ(calls, std::vector<uint32_t>{101});
    EXPECT_FALSE(channelExists(key));
}

TEST_F(AutoCloseTest, AListenerOfThisProcessClosesItsSessionAndIsForgotten) {
    manager_.registerCallback(&recordingClose, status_);
    const kzslid::SessionKey key = keyOf(102);
    manager_.startListening(key, status_);
    manager_.startListening(key, status_);  // the first listener stays
    ASSERT_FALSE(status_.isError()) << status_.text();
    // The listening state is kept in the channel's shared memory, where a second manager can read
    // it.
    EXPECT_EQ(channelState(key), kzslid::kChannelListening);
    // The listener serves the request and calls the callback with the key's handle word, 102.
    manager_.requestClose(key, 2, status_);
    EXPECT_FALSE(status_.isError()) << status_.text();
    EXPECT_EQ(calls, std::vector<uint32_t>{102});
    EXPECT_FALSE(manager_.isListening(key));
    // The key may listen again once its listener has served.
    manager_.startListening(key, status_);
    EXPECT_TRUE(manager_.isListening(key));
    EXPECT_EQ(channelState(key), kzslid::kChannelListening);
}

TEST_F(AutoCloseTest, StoppingWakesTheListenerWhichClosesNothing) {
    manager_.registerCallback(&recordingClose, status_);
    const kzslid::SessionKey key = keyOf(103);
    manager_.startListening(key, status_);
    // Stopping wakes the waiting listener, which ends without calling the callback.
    manager_.stopListening(key, status_);
    EXPECT_FALSE(status_.isError()) << status_.text();
    EXPECT_FALSE(manager_.isListening(key));
    EXPECT_TRUE(calls.empty());
}

TEST_F(AutoCloseTest, ListeningNeedsACloseCallback) {
    // Neither starting nor stopping a listener works before registerCallback; each reports
    // kInternal.
    manager_.startListening(keyOf(104), status_);
    EXPECT_EQ(status_.code, kInternal);
    EXPECT_NE(std::string(status_.text()).find(
                  "You must set the CloseFunctionPtr prior to calling any functions."),
              std::string::npos)
        << status_.text();
    // A fresh status is used because status_ already holds the error from the start attempt.
    OwnedStatus stop;
    manager_.stopListening(keyOf(104), stop);
    EXPECT_EQ(stop.code, kInternal);
}

TEST_F(AutoCloseTest, ARequestNobodyAnswersTimesOutAfterAboutASecond) {
    manager_.registerCallback(&recordingClose, status_);
    // A listener that was stopped, as one of an ended process would be.
    const kzslid::SessionKey key = keyOf(105);
    manager_.startListening(key, status_);
    manager_.stopListening(key, status_);
    ASSERT_FALSE(status_.isError()) << status_.text();
    // The 900 ms lower bound shows that the request waited for an answer rather than failing at
    // once.
    const auto start = std::chrono::steady_clock::now();
    manager_.requestClose(key, 2, status_);
    EXPECT_EQ(status_.code, kTimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_TRUE(calls.empty());
    // The unserved request neither wakes the key's next listener nor answers the next request.
    status_.code = 0;
    manager_.startListening(key, status_);
    manager_.requestClose(key, 2, status_);
    EXPECT_FALSE(status_.isError()) << status_.text();
    EXPECT_EQ(calls, std::vector<uint32_t>{105});
}

TEST_F(AutoCloseTest, DestructionStopsEveryListener) {
    {
        kzslid::AutoCloseManager manager(kBase, lock_);
        manager.registerCallback(&recordingClose, status_);
        manager.startListening(keyOf(106), status_);
        manager.startListening(keyOf(107), status_);
        ASSERT_FALSE(status_.isError()) << status_.text();
    }
    // The manager's destructor stopped both listeners, and neither called the callback.
    EXPECT_TRUE(calls.empty());
}

TEST_F(AutoCloseTest, TheStoredCloseFunctionIsCalledUnlessItIsNull) {
    // autoCloseCallback forwards to whatever setCloseFunction stored. With nullptr stored, the
    // second request still reports no error and records nothing.
    manager_.registerCallback(&kzslid::autoCloseCallback, status_);
    kzslid::setCloseFunction(&recordingClose);
    manager_.requestClose(keyOf(108), 1, status_);
    kzslid::setCloseFunction(nullptr);
    manager_.requestClose(keyOf(109), 1, status_);
    EXPECT_FALSE(status_.isError()) << status_.text();
    EXPECT_EQ(calls, std::vector<uint32_t>{108});
}

// Signallers whose channel cannot be opened, as when the shared state directory is unusable.
class FailingSignallers : public kzslid::CrossProcessAutoCloseThreadSignallerFactoryInterface {
public:
    // Every creation fails with kInternal and yields no signaller, so the manager can never wake
    // its listener.
    std::unique_ptr<kzslid::CrossProcessAutoCloseThreadSignallerInterface> create(
        const kzslid::SessionKey&, kzerr::Status& status) override {
        status.setCode(kInternal);
        return nullptr;
    }
};

TEST_F(AutoCloseTest, AListenerThatCannotBeSignalledStaysUntilDestructionWhichStillEnds) {
    kzslid::CrossProcessAutoCloseSharedObjectsFactory channels(kBase);
    kzslid::CrossProcessAutoCloseThreadFactory threads(channels);
    FailingSignallers failing;
    const kzslid::SessionKey key = keyOf(110);
    {
        // Channels and listener threads come from the working factories, so the listener does
        // start; only signalling fails.
        kzslid::AutoCloseManager manager(kBase, lock_, channels, threads, failing);
        manager.registerCallback(&recordingClose, status_);
        manager.startListening(key, status_);
        ASSERT_FALSE(status_.isError()) << status_.text();
        manager.stopListening(key, status_);
        EXPECT_EQ(status_.code, kInternal);
        // Because the failed stop could not reach the listener, the manager keeps the key as
        // listening.
        EXPECT_TRUE(manager.isListening(key));
        status_.code = 0;
        // A request also needs a signaller here, so it fails the same way and closes nothing.
        manager.requestClose(key, 2, status_);
        EXPECT_EQ(status_.code, kInternal);
        status_.code = 0;
    }
    EXPECT_TRUE(calls.empty());
    // The listener was left waiting; a working signaller still ends it without a close.
    kzslid::CrossProcessAutoCloseThreadSignallerFactory signallers(channels);
    // A signaller built from the same channel factory reaches the left-over listener by its key.
    // stop returns true, and still no close happens.
    EXPECT_TRUE(signallers.create(key, status_)->stop(status_));
    EXPECT_FALSE(status_.isError()) << status_.text();
    EXPECT_TRUE(calls.empty());
}

// The second process listens for the session of the handle it is given and exits 0 once its
// callback was called with that handle and this process has its answer (SIGUSR1): exiting at the
// call would end the listener before it answers.
TEST(AutoCloseTwoProcesses, ListenerOfAnotherProcessClosesOnRequest) {
    // Only the spawned child finds the variable set; it runs this branch and ends inside it.
    if (const char* handle = std::getenv(kChildVariable)) {
        // SIGUSR1 is blocked before startListening so the listener thread inherits the mask. The
        // parent's signal then stays pending for sigtimedwait instead of ending the process by its
        // default action.
        sigset_t answered;
        sigemptyset(&answered);
        sigaddset(&answered, SIGUSR1);
        ::pthread_sigmask(SIG_BLOCK, &answered, nullptr);  // before the listener thread starts
        OwnedStatus status;
        kzslid::MutexCrossProcess lock("AutoCloseTestManagerMutex", status);
        kzslid::AutoCloseManager manager(kBase, lock);
        manager.registerCallback(&recordingClose, status);
        const auto expected = static_cast<uint32_t>(std::strtoul(handle, nullptr, 10));
        manager.startListening(keyOf(expected), status);
        // The child first waits until the callback has received the expected handle, then waits up
        // to 30 seconds for the parent's SIGUSR1.
        const bool closed = kztest::eventually([&] { return lastClosed == expected; });
        const timespec limit{30, 0};
        const bool told = ::sigtimedwait(&answered, nullptr, &limit) == SIGUSR1;
        // std::_Exit ends the process at once, with 0 only when there was no error, the close
        // happened and the signal came.
        std::_Exit(!status.isError() && closed && told ? 0 : 1);
    }
    const kztest::SemaphoreSweep semaphores(kBase);
    const uint32_t handle = 200;
    // The child runs only this test, with the variable set to the same handle, 200.
    const pid_t child = kztest::spawnSelf("AutoCloseTwoProcesses.*",
                                          {std::string(kChildVariable) + "=200"});
    ASSERT_NE(child, 0);
    const kzslid::SessionKey key = keyOf(handle, child);
    // The parent waits until the child's listener has marked the channel as listening, so the
    // request below finds someone to answer it.
    ASSERT_TRUE(kztest::eventually([&] { return channelState(key) == kzslid::kChannelListening; }));
    OwnedStatus status;
    kzslid::MutexCrossProcess lock("AutoCloseTestManagerMutex", status);
    kzslid::AutoCloseManager manager(kBase, lock);
    // This manager registers no callback. Because the key's writer is the child, the request goes
    // over the channel and the child's callback closes handle 200.
    manager.requestClose(key, 2, status);
    EXPECT_FALSE(status.isError()) << status.text();
    ::kill(child, SIGUSR1);
    // An exit code of 0 confirms that the child saw 200 and received the parent's signal.
    EXPECT_EQ(kztest::waitForExit(child), 0);
}

}  // namespace
