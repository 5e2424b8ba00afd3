#pragma once

#include <memory>
#include <vector>

#include "sysapix/task/TaskQueue.h"

namespace sysapix_test {

// Keeps the tasks it is given, so that the test decides when they run: in posting order, on the
// test's thread.
class HeldTaskQueue : public sysapix::TaskQueue {
public:
    std::vector<std::unique_ptr<sysapix::Task>> tasks;

    void post(const sysapix::TaskHolder& holder) override {
        tasks.emplace_back(holder.task().clone());
    }
    void runAll() {
        for (const auto& task : tasks) {
            task->run();
        }
        tasks.clear();
    }
};

}  // namespace sysapix_test
