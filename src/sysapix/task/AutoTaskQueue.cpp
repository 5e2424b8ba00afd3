#include "sysapix/task/AutoTaskQueue.h"

namespace sysapix {

void AutoTaskQueue::post(const TaskHolder& holder) {
    Murvel::CkzCSLock hold(lock_);
    if (queue_ != nullptr) {
        queue_->post(holder);
    }
}

void AutoTaskQueue::detach() {
    std::unique_ptr<TaskQueue> queue;
    {
        Murvel::CkzCSLock hold(lock_);
        queue = std::move(queue_);
    }
    // Deleted without the lock: a task that runs meanwhile may post (a refresh notifies its
    // change), and that post must find the queue detached instead of waiting for this drain,
    // which waits for the task.
    queue.reset();
}

}  // namespace sysapix
