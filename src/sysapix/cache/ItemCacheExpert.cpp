/*
 * Runs each item operation of the expert the same way: refresh the cache so that queued posts are
 * applied, take a counted reference on the named item, call it, and let a SharedRef release that
 * reference on return or throw. Property reads hand back a new bag whose one reference passes to
 * the caller. Tag reads may move device reads onto the task queue, and renames invalidate the
 * cached item whose alias gave way.
 */
#include "sysapix/cache/ItemCacheExpert.h"

#include "sysapix/HResultException.h"
#include "sysapix/cache/AsyncAttributeUpdater.h"
#include "sysapix/cache/ItemCacheInterface.h"
#include "sysapix/propbag/PropertyBagHandle.h"
#include "sysapix/propbag/TagIterator.h"
#include "sysapix/task/TaskQueue.h"

namespace sysapix {

namespace {

// handlesProperty: served, and read from the device.
constexpr int32_t kServedFromDevice = 2;

// The fixed throw site that callers read from the pending refresh's details in every build.
const SourceLocation kRefreshPendingSite{"sysapix/cache/ItemCacheExpert", 121,
                                         ::kzerr::kComponentName};

// The item of `name` as of a fresh refresh of the cache, released when the holder goes.
SharedRef<Item> findItem(ItemCacheInterface& cache, const std::string& name) {
    // Queued posts are applied first, so a name posted as added is found and a removed one raises
    // ItemNotExistException.
    cache.refresh();
    // The reference from getItem goes straight into the SharedRef, which releases it on return or
    // when a later step throws.
    return SharedRef<Item>(cache.getItem(name));
}

IpqSysPropertyBag4* propertiesOf(Item& item) {
    kzcom::ComPtr<IpqSysPropertyBag4> bag;
    item.getProperties(bag);
    // Detaching passes the bag's one reference to the caller instead of releasing it when the
    // ComPtr goes.
    return bag.detach();
}

}  // namespace

std::vector<uint32_t> modifiedTags(const PropertyBagHandle& request) {
    kzcom::ComPtr<IpqSysEnumPropertyTag> tags;
    if (request.get() != nullptr) {
        // Its answer does not matter: no enumerator means no tags.
        request.get()->EnumModifiedTags(tags.out());
    }
    return std::vector<uint32_t>(TagIterator(tags.get()), TagIterator());
}

void ItemCacheExpert::getItemNames(std::vector<std::string>& names) {
    itemCache_->refresh();
    itemCache_->getItemNames(names);
}

void ItemCacheExpert::getAllItemProperties(std::vector<IpqSysPropertyBag4*>& bags) {
    itemCache_->refresh();
    std::vector<SharedRef<Item>> items;
    {
        std::vector<SharedPtrHelper<Item>*> held = itemCache_->getItems();
        try {
            // Reserved before any holder is wrapped, so the emplace_back calls below cannot
            // reallocate and throw, and every reference is either wrapped or released.
            items.reserve(held.size());
        } catch (...) {
            // The references are ours until wrapped: drop them rather than leak every item.
            for (SharedPtrHelper<Item>* holder : held) {
                holder->release();
            }
            throw;
        }
        for (SharedPtrHelper<Item>* holder : held) {
            items.emplace_back(holder);
        }
    }
    // Reserved ahead, so push_back cannot throw while holding a bag that was just detached and
    // that nothing would then release.
    bags.reserve(bags.size() + items.size());
    for (const SharedRef<Item>& item : items) {
        item->refresh();
        bags.push_back(propertiesOf(*item.get()->get()));
    }
}

IpqSysPropertyBag4* ItemCacheExpert::getItemProperties(const std::string& name) {
    SharedRef<Item> item = findItem(*itemCache_, name);
    item->refresh();
    return propertiesOf(*item.get()->get());
}

IpqSysPropertyBag4* ItemCacheExpert::getItemPropertiesByTags(const std::string& name,
                                                             const std::vector<uint32_t>& tags,
                                                             bool asynchronous) {
    SharedRef<Item> item = findItem(*itemCache_, name);
    // Invalidating first makes refresh re-read every cached value, not only those that a post
    // marked stale.
    item->invalidate();
    item->refresh();
    std::vector<uint32_t> deviceTags;
    for (uint32_t tag : tags) {
        // Only device-read tags go to the device: with tags {10, 20} where only 20 answers 2,
        // deviceTags is {20}, and 10 is served from the refreshed cache.
        if (item->handlesProperty(tag) == kServedFromDevice) {
            deviceTags.push_back(tag);
        }
    }
    if (!deviceTags.empty()) {
        if (asynchronous) {
            // The updater takes its own reference on the item, so the worker can still use it
            // after this call's SharedRef releases.
            taskQueue_->post(makeTask(AsyncAttributeUpdater(notifications_, item.get(), tags)));
            // The caller gets no bag; the worker's kItemChanged notification tells the service to
            // ask again.
            throw RefreshPendingException(kRefreshPendingSite);
        }
        // On this path a change is notified only when a device value actually changed.
        if (item->updateProperties(deviceTags)) {
            notifications_->notify(kItemChanged, item->getName());
        }
    }
    return propertiesOf(*item.get()->get());
}

void ItemCacheExpert::validateItemProperties(const std::string& name,
                                             const PropertyBagHandle& request,
                                             std::set<uint32_t>& accepted, std::string& message) {
    itemCache_->refresh();
    const std::vector<uint32_t> tags = modifiedTags(request);
    SharedRef<Item> item(itemCache_->getItem(name));
    item->validateProperties(request.get(), tags, accepted, &message);
}

void ItemCacheExpert::setItemProperties(const std::string& name, const PropertyBagHandle& request,
                                        bool& changed, std::string& message) {
    itemCache_->refresh();
    const std::vector<uint32_t> tags = modifiedTags(request);
    SharedRef<Item> item(itemCache_->getItem(name));
    item->setProperties(request.get(), tags, &changed, &message);
}

void ItemCacheExpert::renameItem(const std::string& name, const std::string& newName, int32_t flag,
                                 std::string& otherName) {
    SharedRef<Item> item = findItem(*itemCache_, name);
    std::string other;
    item->rename(newName, static_cast<uint32_t>(flag), &other);
    // `other` starts empty and rename leaves it so when no alias collided, so otherName is cleared
    // in that case.
    otherName = other;
    if (other.empty()) {
        return;
    }
    // The rename is stored: an item that is not cached yet reads its new alias when the cache
    // picks it up, so its absence is no failure of this call.
    SharedRef<Item> moved;
    try {
        moved.reset(itemCache_->getItem(other));
    } catch (const ItemNotExistException&) {
        return;
    }
    // After the move its cached alias is stale; its next refresh reads the new one.
    moved->invalidate();
}

void ItemCacheExpert::resetItem(const std::string& name, int32_t mode, bool& done,
                                std::string& message) {
    // The temporary SharedRef lives to the end of the statement, so the reference is released
    // after reset returns or throws.
    findItem(*itemCache_, name)->reset(mode, &done, &message);
}

void ItemCacheExpert::selfTestItem(const std::string& name, uint32_t mode, std::string& message) {
    findItem(*itemCache_, name)->selfTest(mode, &message);
}

void ItemCacheExpert::selfCalibrateItem(const std::string& name, std::string& message) {
    findItem(*itemCache_, name)->selfCalibrate(&message);
}

std::string ItemCacheExpert::queryFirmwareText(const std::string& name, bool flag,
                                               uint32_t selector) {
    return findItem(*itemCache_, name)->queryFirmwareText(flag, selector);
}

void ItemCacheExpert::updateFirmwareFromImage(const std::string& name, const std::string& first,
                                              bool flag, const std::string& second,
                                              kzcom::ComPtr<IUnknown>& image, bool& outcome) {
    SharedRef<Item> item = findItem(*itemCache_, name);
    // The item takes mutable pointers; these copies keep the caller's const strings as they were,
    // and whatever the item writes into them is dropped.
    std::string firstText = first;
    std::string secondText = second;
    item->updateFirmwareFromImage(&firstText, flag, &secondText, &image, &outcome);
}

void ItemCacheExpert::updateFirmwareToVersion(const std::string& name, const std::string& first,
                                              bool flag, const std::string& version,
                                              bool& alreadyCurrent) {
    SharedRef<Item> item = findItem(*itemCache_, name);
    std::string firstText = first;
    std::string versionText = version;
    item->updateFirmwareToVersion(&firstText, flag, &versionText, &alreadyCurrent);
}

void ItemCacheExpert::submitFirmwareText(const std::string& name, const std::string& text) {
    std::string copy = text;
    findItem(*itemCache_, name)->submitFirmwareText(&copy);
}

void ItemCacheExpert::queryFirmwareState(const std::string& name, int32_t& state, int32_t& second,
                                         std::string& message) {
    findItem(*itemCache_, name)->queryFirmwareState(&state, &second, &message);
}

}  // namespace sysapix
