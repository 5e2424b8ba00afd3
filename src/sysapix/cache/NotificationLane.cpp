/*
 * Keeps a mutex-guarded queue of notifications and a delivering flag, so that one worker at a time
 * drains them in posting order.
 */
#include "sysapix/cache/NotificationLane.h"

#include <utility>

namespace sysapix {

void NotificationLane::push(NotifyWorkItem item) {
    std::lock_guard<std::mutex> hold(mutex_);
    waiting_.push_back(std::move(item));
}

void NotificationLane::deliver() {
    std::unique_lock<std::mutex> hold(mutex_);
    if (delivering_) {
        return;
    }
    delivering_ = true;
    while (!waiting_.empty()) {
        const NotifyWorkItem item = std::move(waiting_.front());
        waiting_.pop_front();
        // Unlocked during delivery so that others can push meanwhile; the flag keeps other workers
        // out.
        hold.unlock();
        try {
            item();
        } catch (...) {
        }
        hold.lock();
    }
    delivering_ = false;
}

}  // namespace sysapix
