#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace miivi {

// Readers share, writers exclude everyone; readers go first while any reader is inside (a
// waiting writer holds no new reader back), and read locks nest. Every export looks its session
// up under the read lock, so taking and releasing an uncontended read lock is one atomic update
// each, inline; only a thread that must wait goes to the mutex and sleeps on the condition.
class ReaderWriterLock {
public:
    ReaderWriterLock() = default;
    ReaderWriterLock(const ReaderWriterLock&) = delete;
    ReaderWriterLock& operator=(const ReaderWriterLock&) = delete;

    void lockRead() {
        if ((state_.fetch_add(1) & kWriter) != 0) {
            waitToRead();
        }
    }
    void unlockRead() { leave(); }
    void lockWrite();
    void unlockWrite();

private:
    // The state holds the count of readers inside (and of readers about to back off from a
    // writer) and the writer's bit.
    static constexpr uint32_t kWriter = 0x80000000u;

    // One reader less; the last one out wakes whoever waits for an empty lock. The update and
    // the read of the waiters, both sequentially consistent, pair with those of wait().
    void leave() {
        if (state_.fetch_sub(1) == 1 && waiters_.load() != 0) {
            wakeAll();
        }
    }
    void waitToRead();
    // Sleeps while blocked() holds; blocked reads the state.
    template <typename Blocked>
    void wait(Blocked blocked);
    void wakeAll();

    std::atomic<uint32_t> state_{0};
    std::atomic<uint32_t> waiters_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
};

class ReadLock {
public:
    explicit ReadLock(ReaderWriterLock& lock) : lock_(lock) { lock_.lockRead(); }
    ~ReadLock() { lock_.unlockRead(); }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

private:
    ReaderWriterLock& lock_;
};

class WriteLock {
public:
    explicit WriteLock(ReaderWriterLock& lock) : lock_(lock) { lock_.lockWrite(); }
    ~WriteLock() { lock_.unlockWrite(); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    ReaderWriterLock& lock_;
};

}  // namespace miivi
