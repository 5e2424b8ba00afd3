#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sysapix {

// The kinds of change that the cache takes as posts and the service as notifications.
enum ItemChangeKind : uint32_t {
    kItemAdded = 1,
    kItemRemoved = 2,
    kItemChanged = 3,
};

// Tells the service's registered sink that items were added (1), removed (2) or changed (3).
class NotificationHandler {
public:
    NotificationHandler() = default;
    NotificationHandler(const NotificationHandler&) = delete;
    NotificationHandler& operator=(const NotificationHandler&) = delete;
    virtual ~NotificationHandler() = default;

    virtual void notify(uint32_t kind, const std::string& name) = 0;
    virtual void notify(uint32_t kind, const std::vector<std::string>& names) = 0;
    // Whether a sink is registered; read without waiting for a notification in progress.
    virtual bool hasSink() const = 0;
};

}  // namespace sysapix
