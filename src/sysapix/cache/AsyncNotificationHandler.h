#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sysapix/cache/NotificationHandler.h"
#include "sysapix/cache/NotificationLane.h"
#include "sysapix/task/TaskQueue.h"

namespace sysapix {

// Hands notifications to the expert's worker threads, so that the service is never called back
// on the thread that caused a change. They reach the target one at a time, in posting order;
// other tasks of the queue keep every worker.
class AsyncNotificationHandler : public NotificationHandler {
public:
    // Neither is owned; the target delivers to the service's sink.
    AsyncNotificationHandler(NotificationHandler* target, TaskQueue* taskQueue);

    void notify(uint32_t kind, const std::string& name) override;
    // Posts nothing for an empty list or while the service has no sink. Raises std::bad_alloc
    // when the task cannot be made; a notification that was queued all the same goes out with
    // the next one.
    void notify(uint32_t kind, const std::vector<std::string>& names) override;
    bool hasSink() const override;

private:
    NotificationHandler* const target_;
    TaskQueue* const taskQueue_;
    // Shared with the posted tasks, which may run after a notify returned.
    const std::shared_ptr<NotificationLane> lane_;
};

}  // namespace sysapix
