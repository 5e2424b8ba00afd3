#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "sysapix/cache/NotifyWorkItem.h"

namespace sysapix {

// Notifications waiting for delivery, in posting order. Whichever worker delivers takes every
// waiting one in turn, and only one worker delivers at a time: "added" and "removed" of one
// name must never reach the service reversed.
class NotificationLane {
public:
    void push(NotifyWorkItem item);
    // Delivers until none waits; returns at once while another thread delivers. A failing
    // delivery is dropped, as the service is not retried.
    void deliver();

private:
    std::mutex mutex_;
    std::deque<NotifyWorkItem> waiting_;
    bool delivering_ = false;
};

// The task posted with each notification: it delivers what waits in the lane, its own
// notification included unless another worker already took it.
struct NotificationRelay {
    std::shared_ptr<NotificationLane> lane;

    void operator()() const { lane->deliver(); }
};

}  // namespace sysapix
