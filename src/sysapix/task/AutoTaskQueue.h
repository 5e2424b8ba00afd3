#pragma once

#include <memory>

#include "kzcom/CkzCS.h"
#include "sysapix/task/TaskQueue.h"

namespace sysapix {

// The expert's queue: passes posts on to an inner queue until it is detached, then drops them.
class AutoTaskQueue : public TaskQueue {
public:
    explicit AutoTaskQueue(std::unique_ptr<TaskQueue> queue) : queue_(std::move(queue)) {}
    ~AutoTaskQueue() override { detach(); }

    void post(const TaskHolder& holder) override;

    // Deletes the inner queue (which runs what is pending); a post in progress ends first, later
    // posts, those of the pending tasks included, are dropped without a word.
    void detach();

private:
    Murvel::CkzCS lock_;
    std::unique_ptr<TaskQueue> queue_;
};

}  // namespace sysapix
