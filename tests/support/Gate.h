#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kztest {

// Holds the threads that pass it while it is closed, so that a test can keep a worker inside a
// call and see that it is there. Open at first.
class Gate {
public:
    void close() {
        std::lock_guard<std::mutex> hold(mutex_);
        open_ = false;
    }
    void open() {
        std::lock_guard<std::mutex> hold(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Returns once the gate is open.
    void pass() {
        std::unique_lock<std::mutex> hold(mutex_);
        ++held_;
        changed_.notify_all();
        changed_.wait(hold, [this] { return open_; });
        --held_;
    }
    // Whether `count` threads are held at the gate within 30 s.
    bool waitUntilHolding(int count) {
        std::unique_lock<std::mutex> hold(mutex_);
        return changed_.wait_for(hold, std::chrono::seconds(30), [&] { return held_ == count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int held_ = 0;
};

}  // namespace kztest
