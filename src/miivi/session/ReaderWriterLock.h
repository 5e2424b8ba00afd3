#pragma once

#include <cstdint>

#include "atut/RecursiveMutex.h"
#include "kzslid/ipc/Semaphore.h"

namespace miivi {

// Readers share, writers exclude everyone; readers go first while any reader is inside, and
// read locks nest. The semaphore is the writer lock, which the first reader takes for all
// readers; the mutex guards only the reader count. A creation failure throws.
class ReaderWriterLock {
public:
    ReaderWriterLock();
    ReaderWriterLock(const ReaderWriterLock&) = delete;
    ReaderWriterLock& operator=(const ReaderWriterLock&) = delete;

    void lockRead();
    void unlockRead();
    void lockWrite() { writer_.wait(); }
    void unlockWrite() { writer_.post(); }

private:
    // Built before the members so that their creation failures land in it.
    struct Creation {
        nKZVOLDS100::tStatus status;
    };

    Creation creation_;
    int32_t readers_ = 0;
    atut::RecursiveMutex mutex_;
    nKZVOLD000::tSemaphore writer_;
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
