#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <boost/function.hpp>

#include "kzvold/tNotificationDispatcher.h"
#include "kzvold/tStatus.h"
#include "kzvold/tSynchronization.h"
#include "kzvold/tThreadController.h"

namespace kzswitch_sae {
namespace nKZVOLD000 {

inline constexpr char kPnPWorkerName[] = "kzswitch_sae::nKZVOLD000::tPnPWorker";
inline constexpr char kPnPThreadName[] = "kzswitch_sae::nKZVOLD000::tPnPThread";

namespace detail {

// Runs the callback once per event it is told of, in order, on its own thread. Events told
// while it is busy are worked off by the same wake-up.
template <typename Callback>
class tPnPWorker : public iThread {
public:
    explicit tPnPWorker(Callback callback) : callback_(std::move(callback)) {}
    ~tPnPWorker() override { stop(); }

    void start(nKZVOLDS100::tStatus& status) {
        // An event that could not be made would let the worker spin: it does not start.
        status.merge(eventStatus_);
        controller_.start(this, 0, kPnPWorkerName, status);
    }

    // One more event to work off.
    void notify() {
        ++pending_;
        event_.set();
    }

    // Ends the thread even with events left, and joins it.
    void stop() {
        if (!controller_.running()) {
            return;
        }
        stopRequested_ = true;
        notify();
        controller_.join();
    }

    void run() override {
        for (;;) {
            event_.wait();
            while (pending_ != 0) {
                if (stopRequested_) {
                    return;
                }
                try {
                    callback_();
                } catch (...) {
                    // A failing callback must not end the thread (nor the process).
                }
                --pending_;
            }
        }
    }

private:
    Callback callback_;
    std::atomic<int32_t> pending_{0};
    std::atomic<bool> stopRequested_{false};
    nKZVOLDS100::tStatus eventStatus_;
    tEvent event_{true, eventStatus_};
    tThreadController controller_;
};

}  // namespace detail

// The plug-and-play thread: waits on a device-node watcher filtered to the given interface
// names and wakes its worker once per event; the worker calls the callback.
template <typename Dispatcher, typename Name, typename Callback>
class tPnPThreadTemplate : public iThread {
public:
    tPnPThreadTemplate(std::vector<std::string> filter, Callback callback)
        : filter_(std::move(filter)), worker_(std::move(callback)) {}
    ~tPnPThreadTemplate() override { stop(); }

    tPnPThreadTemplate(const tPnPThreadTemplate&) = delete;
    tPnPThreadTemplate& operator=(const tPnPThreadTemplate&) = delete;

    // Starts the worker, then the thread, and waits until the watcher is set up; its set-up
    // failure is merged into the status, and then nothing stays running.
    void start(nKZVOLDS100::tStatus& status) {
        status.merge(readyStatus_);
        worker_.start(status);
        controller_.start(this, 0, kPnPThreadName, status);
        if (controller_.running()) {
            ready_.wait();
            status.merge(status_);
        }
        if (status.isError()) {
            stop();
        }
    }

    // Stops and joins the thread, then the worker.
    void stop() {
        if (controller_.running()) {
            {
                std::lock_guard<std::mutex> hold(mutex_);
                if (currentDispatcher_ != nullptr) {
                    currentDispatcher_->stop();
                }
            }
            controller_.join();
        }
        worker_.stop();
    }

    void run() override {
        std::vector<Name> names;
        names.reserve(filter_.size());
        for (const std::string& name : filter_) {
            names.push_back(name.c_str());
        }
        nKZVOLDS100::tStatus status;
        Dispatcher dispatcher(names.data(), static_cast<uint32_t>(names.size()), status);
        {
            std::lock_guard<std::mutex> hold(mutex_);
            currentDispatcher_ = &dispatcher;
        }
        // The event hands the set-up status over to start.
        status_.merge(status);
        ready_.set();
        for (;;) {
            bool matched = false;
            dispatcher.wait(&matched, status);
            if (status.isError() || !matched) {
                break;
            }
            worker_.notify();
        }
        std::lock_guard<std::mutex> hold(mutex_);
        currentDispatcher_ = nullptr;
    }

private:
    std::vector<std::string> filter_;
    nKZVOLDS100::tStatus status_;
    Dispatcher* currentDispatcher_ = nullptr;
    nKZVOLDS100::tStatus readyStatus_;
    tEvent ready_{false, readyStatus_};
    std::mutex mutex_;
    detail::tPnPWorker<Callback> worker_;
    tThreadController controller_;
};

template <typename Callback>
class tPnPThread : public tPnPThreadTemplate<tNotificationDispatcher, const char*, Callback> {
public:
    using tPnPThreadTemplate<tNotificationDispatcher, const char*, Callback>::tPnPThreadTemplate;
};

}  // namespace nKZVOLD000
}  // namespace kzswitch_sae
