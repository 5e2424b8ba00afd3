#include "sysapix/cache/ItemCache.h"

#include <cstddef>

#include "sysapix/HResultException.h"
#include "sysapix/cache/NotificationHandler.h"

namespace sysapix {

namespace {

// A kind that no change set carries; its post is a fault of the caller.
constexpr uint32_t kUnexpectedKind = 4;

// Drops the first `count` names, which a refresh has applied.
void dropApplied(std::vector<std::string>& list, size_t count) {
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

ItemCache::ItemCache(ItemFactory* factory) : factory_(factory) {}

ItemCache::~ItemCache() = default;

void ItemCache::refresh() {
    Murvel::CkzCSLock itemLock(itemLock_);
    // The posts stay queued until they are applied: a refresh that fails leaves them, ahead of
    // whatever is posted meanwhile, for the next one.
    Posts taken;
    bool wasInitialised = false;
    {
        Murvel::CkzCSLock pendingLock(pendingLock_);
        taken = pending_;
        wasInitialised = initialised_;
    }
    if (wasInitialised) {
        apply(taken);
    } else {
        // Earlier posts described changes to a set that was never listed.
        apply(Posts{factory_->listItemNames(), {}, {}});
    }
    Murvel::CkzCSLock pendingLock(pendingLock_);
    dropApplied(pending_.added, taken.added.size());
    dropApplied(pending_.changed, taken.changed.size());
    dropApplied(pending_.removed, taken.removed.size());
    initialised_ = true;
}

void ItemCache::apply(const Posts& posts) {
    for (const std::string& name : posts.removed) {
        items_.erase(name);
    }
    for (const std::string& name : posts.changed) {
        const auto found = items_.find(name);
        if (found != items_.end()) {
            found->second->invalidate();
        }
    }
    // Any added name makes every entry of the current configuration present.
    if (!posts.added.empty()) {
        insertNewItems();
    }
}

void ItemCache::insertNewItems() {
    std::vector<SharedPtrHelper<Item>*> made = factory_->createItems();
    // The factory's references all go when this ends; the map keeps its own.
    struct ReleaseAll {
        std::vector<SharedPtrHelper<Item>*>& holders;
        ~ReleaseAll() {
            for (SharedPtrHelper<Item>* holder : holders) {
                holder->release();
            }
        }
    } releaseAll{made};
    for (SharedPtrHelper<Item>* holder : made) {
        // An item already cached stays; the new one for its entry is dropped.
        const auto slot = items_.try_emplace((*holder)->getName());
        if (slot.second) {
            holder->acquire();
            slot.first->second.reset(holder);
        }
    }
}

void ItemCache::getItemNames(std::vector<std::string>& names) {
    Murvel::CkzCSLock itemLock(itemLock_);
    names.reserve(names.size() + items_.size());
    for (const auto& item : items_) {
        names.push_back(item.first);
    }
}

bool ItemCache::isEmpty() {
    Murvel::CkzCSLock itemLock(itemLock_);
    return items_.empty();
}

SharedPtrHelper<Item>* ItemCache::getItem(const std::string& name) {
    Murvel::CkzCSLock itemLock(itemLock_);
    const auto found = items_.find(name);
    if (found == items_.end()) {
        throw ItemNotExistException(SYSAPIX_SOURCE_LOCATION());
    }
    found->second.get()->acquire();
    return found->second.get();
}

bool ItemCache::contains(const std::string& name) {
    Murvel::CkzCSLock itemLock(itemLock_);
    return items_.count(name) != 0;
}

std::vector<SharedPtrHelper<Item>*> ItemCache::getItems() {
    Murvel::CkzCSLock itemLock(itemLock_);
    std::vector<SharedPtrHelper<Item>*> result;
    result.reserve(items_.size());
    for (const auto& item : items_) {
        item.second.get()->acquire();
        result.push_back(item.second.get());
    }
    return result;
}

void ItemCache::post(std::vector<std::string>& list, const std::vector<std::string>& names) {
    Murvel::CkzCSLock pendingLock(pendingLock_);
    list.insert(list.end(), names.begin(), names.end());
}

void ItemCache::addItems(const std::vector<std::string>& names) {
    post(pending_.added, names);
}

void ItemCache::addItem(const std::string& name) {
    post(pending_.added, {name});
}

void ItemCache::changeItems(const std::vector<std::string>& names) {
    post(pending_.changed, names);
}

void ItemCache::changeItem(const std::string& name) {
    post(pending_.changed, {name});
}

void ItemCache::removeItems(const std::vector<std::string>& names) {
    post(pending_.removed, names);
}

void ItemCache::removeItem(const std::string& name) {
    post(pending_.removed, {name});
}

void ItemCache::onChange(uint32_t kind, const std::string& name) {
    onChanges(kind, {name});
}

void ItemCache::onChanges(uint32_t kind, const std::vector<std::string>& names) {
    switch (kind) {
        case kItemAdded:
            addItems(names);
            break;
        case kItemRemoved:
            removeItems(names);
            break;
        case kItemChanged:
            changeItems(names);
            break;
        case kUnexpectedKind:
            throw UnexpectedException(SYSAPIX_SOURCE_LOCATION());
        default:
            break;
    }
}

}  // namespace sysapix
