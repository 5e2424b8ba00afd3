#pragma once

#include <string>
#include <vector>

#include "sysapix/cache/Item.h"
#include "sysapix/cache/SharedPtrHelper.h"

namespace sysapix {

// Makes the items of the configuration for the item cache.
class ItemFactory {
public:
    ItemFactory() = default;
    ItemFactory(const ItemFactory&) = delete;
    ItemFactory& operator=(const ItemFactory&) = delete;
    virtual ~ItemFactory() = default;

    // The item names of every entry, in token order.
    virtual std::vector<std::string> listItemNames() = 0;
    // New items of every entry, in token order; each element holds one counted reference that
    // the caller owns.
    virtual std::vector<SharedPtrHelper<Item>*> createItems() = 0;
};

}  // namespace sysapix
