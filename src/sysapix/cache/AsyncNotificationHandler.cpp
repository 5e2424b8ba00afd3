/*
 * Wraps each notification as a work item on a lane it shares with its relay tasks, and posts one
 * relay per notification so that a worker delivers the lane's contents in order.
 */
#include "sysapix/cache/AsyncNotificationHandler.h"

namespace sysapix {

AsyncNotificationHandler::AsyncNotificationHandler(NotificationHandler* target,
                                                   TaskQueue* taskQueue)
    : target_(target), taskQueue_(taskQueue), lane_(std::make_shared<NotificationLane>()) {}

void AsyncNotificationHandler::notify(uint32_t kind, const std::string& name) {
    notify(kind, std::vector<std::string>{name});
}

void AsyncNotificationHandler::notify(uint32_t kind, const std::vector<std::string>& names) {
    if (names.empty() || !target_->hasSink()) {
        return;
    }
    // The task is made before the push, so a failure here queues nothing; if posting fails after
    // the push, the queued item goes out with the next relay.
    const TaskHolder relay = makeTask(NotificationRelay{lane_});
    lane_->push(NotifyWorkItem{target_, kind, names});
    taskQueue_->post(relay);
}

bool AsyncNotificationHandler::hasSink() const {
    return target_->hasSink();
}

}  // namespace sysapix
