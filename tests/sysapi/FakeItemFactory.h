#pragma once

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "sysapi/RefusingItem.h"
#include "sysapix/cache/Item.h"
#include "sysapix/cache/ItemFactory.h"
#include "sysapix/cache/SharedPtrHelper.h"

namespace sysapix_test {

// How many fake items were made and how many still live.
struct ItemLedger {
    int made = 0;
    int alive = 0;
};

// An item that only knows its name and counts its invalidations.
class FakeItem final : public RefusingItem {
public:
    FakeItem(std::string name, ItemLedger& ledger) : name_(std::move(name)), ledger_(ledger) {
        ++ledger_.made;
        ++ledger_.alive;
    }
    ~FakeItem() override { --ledger_.alive; }

    int invalidations = 0;

    int32_t handlesProperty(uint32_t) override { return 0; }
    void invalidate() override { ++invalidations; }
    void refresh() override {}
    bool updateProperties(const std::vector<uint32_t>&) override { return false; }
    std::string getName() override { return name_; }

private:
    std::string name_;
    ItemLedger& ledger_;
};

// Makes one new fake item per configured name, in name order, as a factory over a snapshot
// would. A test can make the next listing or creation fail, or run code inside a creation.
class FakeItemFactory final : public sysapix::ItemFactory {
public:
    std::set<std::string> entries;
    ItemLedger ledger;
    int listings = 0;
    int creations = 0;
    bool failNextListing = false;
    bool failNextCreation = false;
    std::function<void()> duringCreation;

    std::vector<std::string> listItemNames() override {
        ++listings;
        failIfAsked(failNextListing);
        return {entries.begin(), entries.end()};
    }

    std::vector<sysapix::SharedPtrHelper<sysapix::Item>*> createItems() override {
        ++creations;
        failIfAsked(failNextCreation);
        if (duringCreation) {
            duringCreation();
        }
        std::vector<sysapix::SharedPtrHelper<sysapix::Item>*> made;
        for (const std::string& name : entries) {
            made.push_back(sysapix::makeShared<sysapix::Item>(new FakeItem(name, ledger)));
        }
        return made;
    }

private:
    static void failIfAsked(bool& fail) {
        if (fail) {
            fail = false;
            throw std::runtime_error("injected failure");
        }
    }
};

}  // namespace sysapix_test
