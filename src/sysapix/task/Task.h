#pragma once

#include <memory>
#include <utility>

namespace sysapix {

// Work for a worker thread. Queues take copies (clone), never the caller's task.
class Task {
public:
    Task() = default;
    Task(const Task&) = default;
    Task& operator=(const Task&) = delete;
    virtual ~Task() = default;

    // A new copy owned by the caller.
    virtual Task* clone() const = 0;
    virtual void execute() = 0;

    // execute, with whatever it throws swallowed: a failing task must not end its worker, and
    // there is no one to report to.
    void run() noexcept {
        try {
            execute();
        } catch (...) {
        }
    }
};

class NullTask : public Task {
public:
    Task* clone() const override { return new NullTask(); }
    void execute() override {}
};

// A task that calls a copy of a function object.
template <typename F>
class FunctorTask : public Task {
public:
    explicit FunctorTask(F function) : function_(std::move(function)) {}
    Task* clone() const override { return new FunctorTask(function_); }
    void execute() override { function_(); }

private:
    F function_;
};

// What a post takes: a task, or the null task when there is none.
class TaskHolder {
public:
    TaskHolder() = default;
    explicit TaskHolder(std::unique_ptr<Task> task) : task_(std::move(task)) {}

    const Task& task() const { return task_ != nullptr ? *task_ : static_cast<const Task&>(null_); }

private:
    std::unique_ptr<Task> task_;
    NullTask null_;
};

template <typename F>
TaskHolder makeTask(F function) {
    return TaskHolder(std::make_unique<FunctorTask<F>>(std::move(function)));
}

}  // namespace sysapix
