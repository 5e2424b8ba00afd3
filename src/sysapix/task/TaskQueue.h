#pragma once

#include "sysapix/task/Task.h"

namespace sysapix {

class TaskQueue {
public:
    TaskQueue() = default;
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;
    virtual ~TaskQueue() = default;

    // Queues a copy of the holder's task; the caller keeps the holder. Raises std::bad_alloc
    // when the copy cannot be made, and then nothing is queued.
    virtual void post(const TaskHolder& holder) = 0;
};

}  // namespace sysapix
