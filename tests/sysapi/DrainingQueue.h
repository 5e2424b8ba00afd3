#pragma once

#include <cstddef>
#include <future>
#include <memory>

#include "sysapix/task/ThreadedTaskQueue.h"

namespace sysapix_test {

// An inner queue of worker threads that tells when its deletion, which runs what is pending,
// begins: a task can wait for that to act while a detach is under way.
template <size_t Workers>
class DrainingQueue : public sysapix::TaskQueue {
public:
    explicit DrainingQueue(std::promise<void>& draining) : draining_(draining) {}
    ~DrainingQueue() override {
        draining_.set_value();
        workers_.reset();
    }
    void post(const sysapix::TaskHolder& holder) override { workers_->post(holder); }

private:
    std::promise<void>& draining_;
    std::unique_ptr<sysapix::ThreadedTaskQueue<Workers>> workers_ =
        std::make_unique<sysapix::ThreadedTaskQueue<Workers>>();
};

}  // namespace sysapix_test
