#pragma once

#include <boost/noncopyable.hpp>

#include "kzjsonconfig/SynchronizedConfigurationInterface.h"
#include "kzvold/tStatus.h"
#include "kzvold/tThreadController.h"
#include "sysapix/cache/ItemCacheInterface.h"
#include "sysapix/cache/NotificationHandler.h"

namespace kzjsonconfig_sae {

// The thread that turns each change set of the shared configuration into item-cache posts and
// service notifications, kind by kind (added, removed, changed), with tokens shown as item
// names. The cache post goes first, so that a query made on the notification finds it.
class EventNotificationHandler : public kzswitch_sae::nKZVOLD000::iThread,
                                 private boost::noncopyable {
public:
    // None is owned; all must outlive the thread.
    EventNotificationHandler(kzjsonconfig::SynchronizedConfigurationInterface* configuration,
                             sysapix::ItemCacheInterface* itemCache,
                             sysapix::NotificationHandler* notificationHandler);
    // Ends a thread that still runs by stopping the configuration, which is final.
    ~EventNotificationHandler() override;

    // Starts the thread "kzswitch_sae" with normal scheduling.
    void start(nKZVOLDS100::tStatus& status);
    // Waits for the thread to end; it ends once the configuration is stopped.
    void join();

    // The loop; returns when the configuration is stopped. A pass that fails is logged and
    // dropped, and the thread waits for the next change set: a throw here would end the host.
    void run() override;

private:
    void publish(const kzjsonconfig::SynchronizedConfigurationInterface::ChangeSet& changes);

    kzjsonconfig::SynchronizedConfigurationInterface* const configuration_;
    sysapix::ItemCacheInterface* const itemCache_;
    sysapix::NotificationHandler* const notificationHandler_;
    kzswitch_sae::nKZVOLD000::tThreadController controller_;
};

}  // namespace kzjsonconfig_sae
