#include "sysapix/task/AutoTaskQueue.h"

namespace sysapix {

void AutoTaskQueue::post(const TaskHolder& holder) {
    Murvel::CkzCSLock hold(lock_);
    if (queue_ != nullptr) {
        queue_->post(holder);
    }
}

void AutoTaskQueue::detach() {
    Murvel::CkzCSLock hold(lock_);
    std::unique_ptr<TaskQueue> queue = std::move(queue_);
    queue.reset();
}

}  // namespace sysapix
