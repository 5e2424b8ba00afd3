#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sysapix/cache/Item.h"
#include "sysapix/cache/SharedPtrHelper.h"

namespace sysapix {

// The expert's items by item name. Posts (add, change, remove) only queue names; refresh
// applies them, so the thread that watches the configuration never builds items.
// Every returned holder carries one reference that the caller releases.
class ItemCacheInterface {
public:
    ItemCacheInterface(const ItemCacheInterface&) = delete;
    ItemCacheInterface& operator=(const ItemCacheInterface&) = delete;

    virtual void refresh() = 0;
    // Appends the cached names in byte-wise order.
    virtual void getItemNames(std::vector<std::string>& names) = 0;
    virtual bool isEmpty() = 0;
    // ItemNotExistException when the name is not cached.
    virtual SharedPtrHelper<Item>* getItem(const std::string& name) = 0;
    virtual bool contains(const std::string& name) = 0;
    virtual std::vector<SharedPtrHelper<Item>*> getItems() = 0;

    virtual void addItems(const std::vector<std::string>& names) = 0;
    virtual void addItem(const std::string& name) = 0;
    virtual void changeItems(const std::vector<std::string>& names) = 0;
    virtual void changeItem(const std::string& name) = 0;
    virtual void removeItems(const std::vector<std::string>& names) = 0;
    virtual void removeItem(const std::string& name) = 0;

    // Kinds 1 added, 2 removed, 3 changed; 4 is UnexpectedException; others are ignored.
    virtual void onChange(uint32_t kind, const std::string& name) = 0;
    virtual void onChanges(uint32_t kind, const std::vector<std::string>& names) = 0;

protected:
    ItemCacheInterface() = default;
    // Owners delete the concrete cache, never through this interface.
    ~ItemCacheInterface() = default;
};

}  // namespace sysapix
