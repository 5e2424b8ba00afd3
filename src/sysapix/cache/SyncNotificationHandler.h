#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "kzcom/CkzCS.h"
#include "sysapix/SysApiInterfaces.h"
#include "sysapix/cache/NotificationHandler.h"

namespace sysapix {

// Calls the sink that the service registered, one notification at a time. A notification that
// cannot be built or delivered is dropped: the caller is a worker thread with nobody to tell.
class SyncNotificationHandler final : public NotificationHandler {
public:
    // `sender` (not counted) is handed to the sink as the source of every notification.
    explicit SyncNotificationHandler(void* sender);
    ~SyncNotificationHandler() override;

    // Replaces the sink with one counted reference of its own; null clears it.
    void setSink(IpqSysNotificationHandler* sink);
    void clearSink();

    void notify(uint32_t kind, const std::string& name) override;
    void notify(uint32_t kind, const std::vector<std::string>& names) override;
    bool hasSink() const override;

private:
    void deliver(IpqSysNotificationHandler* sink, uint32_t kind,
                 const std::vector<std::string>& names);

    Murvel::CkzCS sinkLock_;
    // Changed under the lock; atomic so that hasSink may read it without the lock.
    std::atomic<IpqSysNotificationHandler*> sink_{nullptr};
    void* sender_;
};

}  // namespace sysapix
