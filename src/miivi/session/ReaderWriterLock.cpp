#include "miivi/session/ReaderWriterLock.h"

namespace miivi {

// A waiter counts itself in under the mutex before it looks at the state, and whoever changes
// the state looks at the count after the change (both sequentially consistent): either the
// waiter sees the change, or the changer sees the waiter and wakes it under the same mutex,
// which it can take only once the waiter sleeps.
template <typename Blocked>
void ReaderWriterLock::wait(Blocked blocked) {
    std::unique_lock<std::mutex> guard(mutex_);
    waiters_.fetch_add(1);
    changed_.wait(guard, [&] { return !blocked(); });
    waiters_.fetch_sub(1);
}

void ReaderWriterLock::wakeAll() {
    const std::lock_guard<std::mutex> guard(mutex_);
    changed_.notify_all();
}

// The count added by lockRead found a writer inside: take it back, wait for the writer to
// leave, and try again.
void ReaderWriterLock::waitToRead() {
    do {
        leave();
        wait([this] { return (state_.load() & kWriter) != 0; });
    } while ((state_.fetch_add(1) & kWriter) != 0);
}

// Only an empty lock is taken, so a waiting writer holds no reader back.
void ReaderWriterLock::lockWrite() {
    uint32_t expected = 0;
    while (!state_.compare_exchange_weak(expected, kWriter)) {
        wait([this] { return state_.load() != 0; });
        expected = 0;
    }
}

void ReaderWriterLock::unlockWrite() {
    state_.fetch_sub(kWriter);
    if (waiters_.load() != 0) {
        wakeAll();
    }
}

}  // namespace miivi
