#pragma once

// A queue of work items run by a fixed number of named worker threads, first in first out. The
// workers leave only when nothing is pending, so every item queued before or during the stop
// runs; each leaving worker queues a join item for itself, which a worker still running (or, for
// the last one, the destructor) runs.

#include <cstddef>

#include <boost/intrusive/list.hpp>

#include "kzvold/tSynchronization.h"
#include "kzvold/tThreadController.h"

namespace kzswitch_sae {
namespace nKZVOLD000 {

inline constexpr char kWorkerName[] = "kzswitch_sae::Worker";

using tWorkQueueHook =
    boost::intrusive::list_base_hook<boost::intrusive::link_mode<boost::intrusive::safe_link>>;

// One pending item. run is called on a worker with no lock held; it may delete the item, and
// returns another item to run at once, or null.
class tWorkItemWrapper : public tWorkQueueHook {
public:
    tWorkItemWrapper() = default;
    tWorkItemWrapper(const tWorkItemWrapper&) = delete;
    tWorkItemWrapper& operator=(const tWorkItemWrapper&) = delete;
    virtual ~tWorkItemWrapper() = default;

    virtual tWorkItemWrapper* run() = 0;
    // Called under the queue's mutex when a worker takes the item off the queue.
    virtual void dequeued() {}
};

template <typename Mutex, size_t WorkerCount>
class tWorkQueue {
public:
    // Starts the workers one after another. When one cannot start, the failure is recorded
    // (-52008) and the workers already running are stopped and joined before this returns.
    // mutex: not owned; guards the queue.
    tWorkQueue(Mutex& mutex, nKZVOLDS100::tStatus& status)
        : workEvent_(true, status), allStopped_(true, status) {
        if (status.isError()) {
            return;
        }
        mutex_ = &mutex;
        for (Worker& worker : workers_) {
            worker.queue = this;
            worker.controller.start(&worker, 0, kWorkerName, status);
            if (status.isError()) {
                break;
            }
            tFastMutexLock hold(*mutex_);
            running_.push_back(worker);
        }
        if (status.isError()) {
            stop();
            mutex_ = nullptr;
        }
    }

    tWorkQueue(const tWorkQueue&) = delete;
    tWorkQueue& operator=(const tWorkQueue&) = delete;

    // Runs what is pending, then stops and joins every worker.
    ~tWorkQueue() { stop(); }

    // Queues an item that is not queued yet; the queue does not own it.
    void post(tWorkItemWrapper& item) {
        if (mutex_ == nullptr) {
            return;
        }
        tFastMutexLock hold(*mutex_);
        if (item.is_linked()) {
            return;
        }
        pending_.push_back(item);
        hold.unlock();
        workEvent_.set();
    }

private:
    // Joins its worker's thread when run.
    class JoinItem : public tWorkItemWrapper {
    public:
        explicit JoinItem(tThreadController& controller) : controller_(controller) {}
        tWorkItemWrapper* run() override {
            controller_.join();
            return nullptr;
        }

    private:
        tThreadController& controller_;
    };

    struct Worker : public iThread, public tWorkQueueHook {
        Worker() : join(controller) {}
        void run() override { queue->workerLoop(*this); }

        tWorkQueue* queue = nullptr;
        tThreadController controller;
        JoinItem join;
        bool stopRequested = false;
    };

    void workerLoop(Worker& self) {
        for (;;) {
            tFastMutexLock hold(*mutex_);
            if (pending_.empty()) {
                if (self.stopRequested) {
                    leave(self, hold);
                    return;
                }
                hold.unlock();
                workEvent_.wait();
                continue;
            }
            tWorkItemWrapper* item = &pending_.front();
            pending_.pop_front();
            item->dequeued();
            const bool more = !pending_.empty();
            hold.unlock();
            if (more) {
                // One more worker for the next item.
                workEvent_.set();
            }
            while (item != nullptr) {
                item = item->run();
            }
        }
    }

    void leave(Worker& self, tFastMutexLock& hold) {
        running_.erase(running_.iterator_to(self));
        pending_.push_back(self.join);
        const bool last = running_.empty();
        hold.unlock();
        workEvent_.set();
        if (last) {
            allStopped_.set();
        }
    }

    void stop() {
        if (mutex_ == nullptr) {
            return;
        }
        {
            tFastMutexLock hold(*mutex_);
            if (running_.empty()) {
                return;
            }
            for (Worker& worker : running_) {
                worker.stopRequested = true;
            }
        }
        workEvent_.set();
        allStopped_.wait();
        // Only the last worker's join item is left.
        tWorkItemWrapper* last = nullptr;
        {
            tFastMutexLock hold(*mutex_);
            if (!pending_.empty()) {
                last = &pending_.front();
                pending_.pop_front();
            }
        }
        if (last != nullptr) {
            last->run();
        }
    }

    Mutex* mutex_ = nullptr;
    tEvent workEvent_;
    tEvent allStopped_;
    boost::intrusive::list<tWorkItemWrapper, boost::intrusive::constant_time_size<false>>
        pending_;
    boost::intrusive::list<Worker, boost::intrusive::constant_time_size<false>> running_;
    Worker workers_[WorkerCount];
};

}  // namespace nKZVOLD000
}  // namespace kzswitch_sae
