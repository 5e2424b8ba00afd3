#pragma once

#include <cstddef>
#include <memory>

#include "kzvold/tWorkQueue.h"
#include "sysapix/task/TaskQueue.h"

namespace sysapix {

// One queued task; deletes itself (and the task) once the task has run.
class TaskWorkItem : public kzswitch_sae::nKZVOLD000::tWorkItemWrapper {
public:
    explicit TaskWorkItem(std::unique_ptr<Task> task) : task_(std::move(task)) {}

    kzswitch_sae::nKZVOLD000::tWorkItemWrapper* run() override {
        (task_ != nullptr ? *task_ : static_cast<Task&>(null_)).run();
        delete this;
        return nullptr;
    }

private:
    std::unique_ptr<Task> task_;
    NullTask null_;
};

// Tasks run in posting order by WorkerCount worker threads, so a later one may end first.
// Destruction runs every pending task, then stops and joins the workers.
template <size_t WorkerCount>
class ThreadedTaskQueue : public TaskQueue {
public:
    // Raises kzerr::Exception when the mutex, the events or a worker cannot be made; the workers
    // already running are stopped and joined first.
    ThreadedTaskQueue() : ThreadedTaskQueue(nKZVOLDS100::tStatus()) {}

    void post(const TaskHolder& holder) override {
        auto item = std::make_unique<TaskWorkItem>(std::unique_ptr<Task>(holder.task().clone()));
        work_->post(*item);
        item.release();  // the worker deletes it
    }

private:
    using WorkQueue = kzswitch_sae::nKZVOLD000::tWorkQueue<kzswitch_sae::nKZVOLD000::tFastMutex,
                                                           WorkerCount>;

    explicit ThreadedTaskQueue(nKZVOLDS100::tStatus&& status)
        : mutex_(status), work_(std::make_unique<WorkQueue>(mutex_, status)) {
        nKZVOLDS100::tStatus::throwIfFailed(status);
    }

    kzswitch_sae::nKZVOLD000::tFastMutex mutex_;
    // Goes before the mutex it uses.
    std::unique_ptr<WorkQueue> work_;
};

}  // namespace sysapix
