/*
 * Waits on the shared configuration for change sets and passes each kind's tokens, as display
 * names, first to the item cache and then to the notification handler; stopping the configuration
 * is what makes the loop return.
 */
#include "kzjsonconfig_sae/systemAPIExpert/EventNotificationHandler.h"

#include <string>
#include <vector>

#include "kzjsonconfig/CaughtException.h"
#include "kzjsonconfig_sae/propertyProvider/GeneralPropertyProvider.h"

namespace kzjsonconfig_sae {

EventNotificationHandler::EventNotificationHandler(
    kzjsonconfig::SynchronizedConfigurationInterface* configuration,
    sysapix::ItemCacheInterface* itemCache, sysapix::NotificationHandler* notificationHandler)
    : configuration_(configuration),
      itemCache_(itemCache),
      notificationHandler_(notificationHandler) {}

EventNotificationHandler::~EventNotificationHandler() {
    // Without the stop, join would block for good, since the thread sits in waitForChanges until
    // the configuration is stopped.
    if (controller_.running()) {
        configuration_->stop();
        join();
    }
}

void EventNotificationHandler::start(nKZVOLDS100::tStatus& status) {
    controller_.start(this, status);
}

void EventNotificationHandler::join() {
    controller_.join();
}

void EventNotificationHandler::run() {
    for (;;) {
        try {
            kzjsonconfig::SynchronizedConfigurationInterface::ChangeSet changes;
            // A false answer means the configuration was stopped; a fresh ChangeSet each pass
            // carries nothing over from the last one.
            if (!configuration_->waitForChanges(changes)) {
                return;
            }
            publish(changes);
        } catch (...) {
            kzjsonconfig::logCaughtException();
        }
    }
}

void EventNotificationHandler::publish(
    const kzjsonconfig::SynchronizedConfigurationInterface::ChangeSet& changes) {
    for (const auto& [kind, tokens] : changes) {
        // One name per token, in token order, so the cache and the notification get the same list.
        std::vector<std::string> names;
        names.reserve(tokens.size());
        for (const std::string& token : tokens) {
            names.push_back(displayName(token));
        }
        itemCache_->onChanges(static_cast<uint32_t>(kind), names);
        notificationHandler_->notify(static_cast<uint32_t>(kind), names);
    }
}

}  // namespace kzjsonconfig_sae
