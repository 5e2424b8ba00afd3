/*
 * Tests SessionRegistry, the process-wide helpers around it, ReaderWriterLock and
 * LanguageAccessor. A registry maps a session handle to a shared session. Looking up an unknown
 * handle or inserting under a handle twice raises a coded error. Removing a session hands it back,
 * so it lives until its last holder lets go, and an insert made on one thread is seen on another.
 * The lock tests check that read locks share and nest, that a writer waits for every reader,
 * including readers that arrive after it, and that no reader sees half of a write. The accessor
 * exists once per session type and answers from the registry, falling back to a default language.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "miivi/iviwrapper/IviWrapper.h"
#include "miivi/session/LanguageAccessor.h"
#include "miivi/session/Session.h"
#include "miivi/session/SessionRegistry.h"
#include "support/Processes.h"
#include "support/RaisedError.h"

namespace miivi {
namespace {

// A driver session that counts its destructions. Each test that uses the process-wide objects
// instantiates them for a type of its own, so that every test starts with fresh ones.
template <int Tag>
class CountedSession : public Session {
public:
    // Builds a wrapper over vi, so getIviWrapper().getViSession() gives back the handle the
    // session was made with.
    CountedSession(ViSession vi, int32_t language, std::atomic<int>& destroyed)
        : Session(std::make_unique<IviWrapper>(vi), language, false), destroyed_(destroyed) {}
    ~CountedSession() override { ++destroyed_; }

private:
    // A reference, so the count survives the session. The atomic it names must outlive every
    // session that counts into it.
    std::atomic<int>& destroyed_;
};

using TestSession = CountedSession<0>;

TEST(SessionRegistryTest, UnknownHandleThrowsAndLeavesTheRegistryUsable) {
    // Outlives the registry, whose sessions count into it when they go.
    std::atomic<int> destroyed{0};
    SessionRegistry<TestSession> registry;
    // findOrEmpty answers null for an unknown handle, while find raises for the same handle.
    EXPECT_EQ(registry.findOrEmpty(7), nullptr);
    const kztest::RaisedError error = kztest::raisedBy([&] { registry.find(7); });
    EXPECT_EQ(error.code, static_cast<int32_t>(0xBFFA1190u));
    EXPECT_EQ(error.errorConstant, "ivierrors::ERR_INVALID_SESSION_HANDLE");
    EXPECT_EQ(error.component, "kzswitchHX6");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");

    // The insert is made on another thread and the main thread then finds the session, so an
    // insert is seen by other threads.
    std::thread other([&] {
        registry.insert(7, std::make_shared<TestSession>(7, 2, destroyed));
        EXPECT_EQ(registry.find(7)->getLanguage(), 2);
    });
    other.join();
    EXPECT_EQ(registry.find(7)->getIviWrapper().getViSession(), 7u);
}

TEST(SessionRegistryTest, SecondInsertUnderOneHandleFailsAndKeepsTheFirst) {
    std::atomic<int> destroyed{0};
    SessionRegistry<TestSession> registry;
    const auto first = std::make_shared<TestSession>(5, 1, destroyed);
    registry.insert(5, first);
    auto second = std::make_shared<TestSession>(5, 2, destroyed);
    // The refused insert raises and leaves the first session in place.
    const kztest::RaisedError error = kztest::raisedBy([&] { registry.insert(5, second); });
    EXPECT_EQ(error.code, static_cast<int32_t>(0xBFFA4001u));
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(registry.find(5), first);

    // A use count of one shows that the registry kept no reference to the refused session, so the
    // reset destroys it right away.
    EXPECT_EQ(second.use_count(), 1);
    second.reset();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(registry.find(5)->getLanguage(), 1);
}

TEST(SessionRegistryTest, RemovedSessionIsDestroyedOnceWhenItsLastHolderLetsGo) {
    using Session = CountedSession<1>;
    std::atomic<int> destroyed{0};
    sessionRegistry<Session>().insert(9, std::make_shared<Session>(9, 0, destroyed));
    const auto held = findSession<Session>(9);

    // The removed session comes back to the caller. Both held and removed still own it, so it is
    // not destroyed yet.
    auto removed = removeSession<Session>(9);
    EXPECT_EQ(removed, held);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(kztest::raisedBy([] { removeSession<Session>(9); }).code,
              static_cast<int32_t>(0xBFFA1190u));
    // After this reset, held is the last owner. The session goes only when held goes.
    removed.reset();
    EXPECT_EQ(destroyed, 0) << "a caller still holds it";
    EXPECT_EQ(held.use_count(), 1);

    sessionRegistry<Session>().insert(10, std::make_shared<Session>(10, 0, destroyed));
    IviWrapper wrapper(10);
    // The session is found by the wrapper's handle, 10. No caller holds it, so removing it
    // destroys it at once. A second call raises the unknown-handle error.
    unregisterSession<Session>(wrapper);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(sessionRegistry<Session>().findOrEmpty(10), nullptr);
    EXPECT_EQ(kztest::raisedBy([&] { unregisterSession<Session>(wrapper); }).code,
              static_cast<int32_t>(0xBFFA1190u));
}

TEST(ReaderWriterLockTest, ReadersShareAndAWriterWaitsForTheLastOne) {
    ReaderWriterLock lock;
    lock.lockRead();
    // The main thread's read lock does not block this thread, and neither does nesting a second
    // read inside the first.
    std::thread secondReader([&] {
        lock.lockRead();
        lock.lockRead();  // read locks nest
        lock.unlockRead();
        lock.unlockRead();
    });
    secondReader.join();

    std::atomic<bool> written{false};
    std::thread writer([&] {
        lock.lockWrite();
        written = true;
        lock.unlockWrite();
    });
    // The writer gets time to try the lock while the main thread still reads.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(written);
    lock.unlockRead();
    // eventually keeps checking until the writer has written.
    EXPECT_TRUE(kztest::eventually([&] { return written.load(); }));
    writer.join();
}

// Readers go first: while a writer waits for the reader inside, that reader nests and another
// thread reads, and the writer gets in only when the last of them has left.
TEST(ReaderWriterLockTest, AWaitingWriterHoldsNoReaderBack) {
    ReaderWriterLock lock;
    lock.lockRead();
    std::atomic<bool> written{false};
    std::thread writer([&] {
        lock.lockWrite();
        written = true;
        lock.unlockWrite();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The writer is waiting by now, yet this nested read and the other thread's read both get in
    // at once.
    lock.lockRead();
    std::thread reader([&] {
        lock.lockRead();
        lock.unlockRead();
    });
    reader.join();
    // One read of the main thread is still held, so the writer must stay out until the next
    // unlock.
    lock.unlockRead();
    EXPECT_FALSE(written);
    lock.unlockRead();
    EXPECT_TRUE(kztest::eventually([&] { return written.load(); }));
    writer.join();
}

// Many readers and writers at once: a reader never sees half of a write, every write happens,
// and every thread that had to wait is woken.
TEST(ReaderWriterLockTest, WritersExcludeReadersAndEachOtherUnderLoad) {
    constexpr int kWriters = 2;
    constexpr int kWrites = 2000;
    ReaderWriterLock lock;
    long first = 0;
    long second = 0;  // written together with first under the writer lock
    // torn counts every read that saw first and second differ, that is, a write caught halfway.
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int reader = 0; reader < 4; ++reader) {
        threads.emplace_back([&] {
            for (int read = 0; read < 20000; ++read) {
                ReadLock guard(lock);
                if (first != second) {
                    ++torn;
                }
            }
        });
    }
    for (int writer = 0; writer < kWriters; ++writer) {
        threads.emplace_back([&] {
            for (int write = 0; write < kWrites; ++write) {
                WriteLock guard(lock);
                ++first;
                ++second;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(torn.load(), 0);
    // Two writers with 2000 writes each leave each counter at exactly 4000.
    EXPECT_EQ(first, kWriters * kWrites);
    EXPECT_EQ(second, kWriters * kWrites);
}

TEST(LanguageAccessorTest, ConcurrentFirstCallsBuildOneAccessorOverTheRegistry) {
    using Session = CountedSession<2>;
    std::vector<const void*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t index = 0; index < seen.size(); ++index) {
        // Eight threads race to make the first call. A single distinct address afterwards shows
        // that only one accessor was built.
        threads.emplace_back([&, index] { seen[index] = &getLanguageAccessor<Session>(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(std::set<const void*>(seen.begin(), seen.end()).size(), 1u);

    // The accessor answers from the process's registry.
    std::atomic<int> destroyed{0};
    sessionRegistry<Session>().insert(3, std::make_shared<Session>(3, 4, destroyed));
    IviWrapper wrapper(3);
    EXPECT_EQ(getLanguageAccessor<Session>().getLanguage(wrapper), 4);
    // The session is removed so that the registry ends empty.
    removeSession<Session>(3);
}

TEST(LanguageAccessorTest, DefaultServesHandleZeroAndUnknownHandlesOnly) {
    using Session = CountedSession<3>;
    LanguageAccessor<Session>& accessor = getLanguageAccessor<Session>();
    IviWrapper none(0);
    // Before any default is set, handle 0 gets the language detected for the host.
    EXPECT_EQ(accessor.getLanguage(none), static_cast<int32_t>(kzxlator::detectHostLanguage()));

    std::atomic<int> destroyed{0};
    sessionRegistry<Session>().insert(12, std::make_shared<Session>(12, 5, destroyed));
    IviWrapper registered(12);
    IviWrapper unknown(77);
    struct Case {
        int32_t defaultLanguage;
        int32_t forNone;
        int32_t forUnknown;
        int32_t forRegistered;
    };
    // Each case is the default set, then the language expected for handle 0, an unknown handle and
    // the registered one. With default 3 the first two get 3, and with default 0 they get 0. The
    // registered session keeps its own language, 5, in both cases.
    const Case cases[] = {{3, 3, 3, 5}, {0, 0, 0, 5}};
    for (const Case& item : cases) {
        accessor.setDefaultLanguage(item.defaultLanguage);
        EXPECT_EQ(accessor.getLanguage(none), item.forNone);
        EXPECT_EQ(accessor.getLanguage(unknown), item.forUnknown);
        EXPECT_EQ(accessor.getLanguage(registered), item.forRegistered);
    }
    removeSession<Session>(12);
}

}  // namespace
}  // namespace miivi
