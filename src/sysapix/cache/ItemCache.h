#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kzcom/CkzCS.h"
#include "sysapix/cache/ItemCacheInterface.h"
#include "sysapix/cache/ItemFactory.h"

namespace sysapix {

// The items of the configuration, built only by refresh at the start of an expert operation.
// Lock order: the item lock, then the pending lock; posting takes only the pending lock, so
// the thread that watches the configuration never waits for items being built.
class ItemCache final : public ItemCacheInterface {
public:
    explicit ItemCache(ItemFactory* factory);
    ~ItemCache();

    // The first refresh lists every entry, whatever was posted before. A refresh that fails
    // leaves its posts queued ahead of newer ones, and a failed first one leaves the cache
    // uninitialised, so that nothing posted is lost.
    void refresh() override;
    void getItemNames(std::vector<std::string>& names) override;
    bool isEmpty() override;
    SharedPtrHelper<Item>* getItem(const std::string& name) override;
    bool contains(const std::string& name) override;
    std::vector<SharedPtrHelper<Item>*> getItems() override;

    void addItems(const std::vector<std::string>& names) override;
    void addItem(const std::string& name) override;
    void changeItems(const std::vector<std::string>& names) override;
    void changeItem(const std::string& name) override;
    void removeItems(const std::vector<std::string>& names) override;
    void removeItem(const std::string& name) override;

    void onChange(uint32_t kind, const std::string& name) override;
    void onChanges(uint32_t kind, const std::vector<std::string>& names) override;

private:
    struct Posts {
        std::vector<std::string> added;
        std::vector<std::string> changed;
        std::vector<std::string> removed;
    };

    void apply(const Posts& posts);
    void insertNewItems();
    void post(std::vector<std::string>& list, const std::vector<std::string>& names);

    ItemFactory* factory_;
    Murvel::CkzCS itemLock_;
    std::map<std::string, SharedRef<Item>> items_;
    Murvel::CkzCS pendingLock_;
    bool initialised_ = false;
    Posts pending_;
};

}  // namespace sysapix
