#pragma once

#include <pthread.h>

namespace miivi {

// Readers share, writers exclude everyone; readers go first while any reader is inside (a
// waiting writer holds no new reader back), and read locks nest. Every export looks its session
// up under the read lock, so an uncontended read lock must cost no more than an atomic update;
// a mutex-and-semaphore pair costs several kernel-assisted lock operations per lookup. A
// creation failure throws the platform's mutex failure (-52003).
class ReaderWriterLock {
public:
    ReaderWriterLock();
    ~ReaderWriterLock();
    ReaderWriterLock(const ReaderWriterLock&) = delete;
    ReaderWriterLock& operator=(const ReaderWriterLock&) = delete;

    void lockRead() { pthread_rwlock_rdlock(&lock_); }
    void unlockRead() { pthread_rwlock_unlock(&lock_); }
    void lockWrite() { pthread_rwlock_wrlock(&lock_); }
    void unlockWrite() { pthread_rwlock_unlock(&lock_); }

private:
    pthread_rwlock_t lock_{};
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
