#pragma once

#include <cstdint>
#include <vector>

#include "sysapix/cache/Item.h"
#include "sysapix/cache/NotificationHandler.h"
#include "sysapix/cache/SharedPtrHelper.h"

namespace sysapix {

// The work of an asynchronous property refresh, run on a worker thread: read the item's device
// values, then tell the service that the item changed, whether or not a value did, so that it
// asks again. Each copy holds a reference of its own on the item.
class AsyncAttributeUpdater {
public:
    AsyncAttributeUpdater(NotificationHandler* notifications, SharedPtrHelper<Item>* item,
                          std::vector<uint32_t> tags)
        : notifications_(notifications), item_(item), tags_(std::move(tags)) {
        item_->acquire();
    }
    AsyncAttributeUpdater(const AsyncAttributeUpdater& other)
        : notifications_(other.notifications_), item_(other.item_), tags_(other.tags_) {
        item_->acquire();
    }
    AsyncAttributeUpdater& operator=(const AsyncAttributeUpdater&) = delete;
    ~AsyncAttributeUpdater() { item_->release(); }

    void operator()() {
        Item* item = item_->get();
        item->updateProperties(tags_);
        notifications_->notify(kItemChanged, item->getName());
    }

private:
    NotificationHandler* notifications_;
    SharedPtrHelper<Item>* item_;
    std::vector<uint32_t> tags_;
};

}  // namespace sysapix
