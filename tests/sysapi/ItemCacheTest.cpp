// The expert's item cache over a fake factory: what each refresh makes of the posts before it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "FakeItemFactory.h"
#include "sysapix/HResultException.h"
#include "sysapix/cache/ItemCache.h"

namespace {

using sysapix::Item;
using sysapix::SharedRef;
using sysapix_test::FakeItem;
using sysapix_test::FakeItemFactory;
using Names = std::vector<std::string>;

class ItemCacheTest : public ::testing::Test {
protected:
    Names names() {
        Names result;
        cache.getItemNames(result);
        return result;
    }
    SharedRef<Item> item(const std::string& name) { return SharedRef<Item>(cache.getItem(name)); }
    static FakeItem& fake(const SharedRef<Item>& held) {
        return static_cast<FakeItem&>(*held.get()->get());
    }
    // Fills the cache with every configured entry.
    void start(std::initializer_list<const char*> entries) {
        factory.entries.insert(entries.begin(), entries.end());
        cache.refresh();
    }

    FakeItemFactory factory;
    sysapix::ItemCache cache{&factory};
};

TEST_F(ItemCacheTest, FirstRefreshListsEveryEntryWhateverWasPostedBefore) {
    factory.entries = {"PCI:1-2/3", "b", "c"};
    cache.removeItem("PCI:1-2/3");
    cache.changeItem("b");
    cache.onChanges(2, {"c"});
    EXPECT_TRUE(cache.isEmpty());

    cache.refresh();
    EXPECT_EQ(names(), (Names{"PCI:1-2/3", "b", "c"}));
    EXPECT_EQ(fake(item("b")).invalidations, 0);

    // The early posts are gone: a further refresh has nothing to do.
    cache.refresh();
    EXPECT_EQ(names(), (Names{"PCI:1-2/3", "b", "c"}));
    EXPECT_EQ(factory.creations, 1);
}

TEST_F(ItemCacheTest, AnAddedNameOfAnyKindBringsInEveryMissingEntryAndKeepsCachedItems) {
    start({"a"});
    const Item* first = item("a").get()->get();
    factory.entries.insert({"b", "c"});
    cache.onChange(1, "no such entry");
    cache.refresh();

    EXPECT_EQ(names(), (Names{"a", "b", "c"}));
    EXPECT_EQ(item("a").get()->get(), first);
    // The second item made for "a" was dropped with the factory's reference.
    EXPECT_EQ(factory.ledger.made, 4);
    EXPECT_EQ(factory.ledger.alive, 3);
}

TEST_F(ItemCacheTest, PostsForUncachedNamesChangeNothingAndChangesInvalidateCachedItems) {
    start({"a", "b"});
    cache.removeItem("x");
    cache.changeItems({"x", "a", "a"});
    cache.refresh();

    EXPECT_EQ(names(), (Names{"a", "b"}));
    EXPECT_EQ(fake(item("a")).invalidations, 2);
    EXPECT_EQ(fake(item("b")).invalidations, 0);
    EXPECT_EQ(factory.creations, 1);
}

TEST_F(ItemCacheTest, RemovalThenAdditionBeforeOneRefreshRebuildsTheItem) {
    start({"a", "b"});
    SharedRef<Item> old = item("a");
    cache.onChange(2, "a");
    cache.onChange(1, "a");
    cache.refresh();

    EXPECT_NE(item("a").get(), old.get());
    // A holder handed out earlier stays valid after the cache dropped its own reference.
    EXPECT_EQ(old->getName(), "a");
    EXPECT_EQ(factory.ledger.alive, 3);
    old.reset();
    EXPECT_EQ(factory.ledger.alive, 2);

    // A removal alone takes the item out although its entry remains.
    cache.removeItems({"b"});
    cache.refresh();
    EXPECT_EQ(names(), (Names{"a"}));
    EXPECT_FALSE(cache.contains("b"));
}

TEST_F(ItemCacheTest, KindsWithoutMeaningPostNothingAndKindFourIsRefused) {
    start({"a", "b"});
    for (uint32_t kind : {0u, 4u, 5u, 7u}) {
        SCOPED_TRACE(kind);
        try {
            cache.onChanges(kind, {"a"});
            cache.onChange(kind, "b");
            EXPECT_NE(kind, 4u);
        } catch (const sysapix::HResultException& error) {
            EXPECT_EQ(kind, 4u);
            EXPECT_EQ(static_cast<uint32_t>(error.hresult()), 0x8000FFFFu);
        }
    }
    cache.refresh();
    EXPECT_EQ(names(), (Names{"a", "b"}));
    EXPECT_EQ(fake(item("a")).invalidations, 0);
    EXPECT_EQ(factory.creations, 1);

    cache.onChanges(3, {"a", "b"});
    cache.refresh();
    EXPECT_EQ(fake(item("b")).invalidations, 1);
}

TEST_F(ItemCacheTest, HandsOutCountedItemsAndRefusesUnknownNames) {
    start({"b", "a", "B"});
    EXPECT_FALSE(cache.isEmpty());
    EXPECT_TRUE(cache.contains("a"));
    EXPECT_FALSE(cache.contains("A"));
    try {
        cache.getItem("A");
        ADD_FAILURE() << "an uncached name was found";
    } catch (const sysapix::ItemNotExistException& error) {
        EXPECT_EQ(static_cast<uint32_t>(error.hresult()), 0x80040375u);
    }

    std::vector<SharedRef<Item>> held;
    for (sysapix::SharedPtrHelper<Item>* holder : cache.getItems()) {
        held.emplace_back(holder);
    }
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0]->getName(), "B");  // byte-wise order
    EXPECT_EQ(held[2]->getName(), "b");

    // Names are appended to what the caller already holds.
    Names listed{"kept"};
    cache.getItemNames(listed);
    EXPECT_EQ(listed, (Names{"kept", "B", "a", "b"}));

    cache.removeItems({"B", "a", "b"});
    cache.refresh();
    EXPECT_TRUE(cache.isEmpty());
    EXPECT_EQ(factory.ledger.alive, 3);
    held.clear();
    EXPECT_EQ(factory.ledger.alive, 0);
}

TEST_F(ItemCacheTest, TheCacheReleasesItsItemsWhenItGoes) {
    FakeItemFactory own;
    own.entries = {"a", "b"};
    {
        sysapix::ItemCache scoped(&own);
        scoped.refresh();
        EXPECT_EQ(own.ledger.alive, 2);
    }
    EXPECT_EQ(own.ledger.alive, 0);
}

// A refresh that fails keeps what was posted to it; nothing is lost until one succeeds.
TEST_F(ItemCacheTest, ARefreshFailingOnceDeliversItsPostsAtTheNextRefresh) {
    start({"a", "b"});
    factory.entries.erase("a");
    factory.entries.insert("c");
    cache.removeItem("a");
    cache.changeItem("b");
    cache.addItem("c");
    factory.failNextCreation = true;
    EXPECT_THROW(cache.refresh(), std::runtime_error);
    EXPECT_FALSE(cache.contains("c"));
    const int invalidated = fake(item("b")).invalidations;

    // Newer posts queue behind the ones the failed refresh kept.
    factory.entries.insert("d");
    cache.addItem("d");
    cache.refresh();
    EXPECT_EQ(names(), (Names{"b", "c", "d"}));
    EXPECT_EQ(fake(item("b")).invalidations, invalidated + 1);

    // Everything was applied once: nothing is left over.
    cache.refresh();
    EXPECT_EQ(factory.creations, 3);
}

TEST_F(ItemCacheTest, AFailedFirstRefreshLeavesTheCacheToListEveryEntryAgain) {
    struct Case {
        const char* failure;
        bool FakeItemFactory::*flag;
    };
    for (const Case& step : {Case{"listing", &FakeItemFactory::failNextListing},
                             Case{"creation", &FakeItemFactory::failNextCreation}}) {
        SCOPED_TRACE(step.failure);
        FakeItemFactory own;
        sysapix::ItemCache fresh(&own);
        own.entries = {"a", "b"};
        own.*step.flag = true;
        fresh.changeItem("a");
        EXPECT_THROW(fresh.refresh(), std::runtime_error);
        EXPECT_TRUE(fresh.isEmpty());

        // No post is needed: the next operation's refresh is a first one again.
        fresh.refresh();
        Names listed;
        fresh.getItemNames(listed);
        EXPECT_EQ(listed, (Names{"a", "b"}));
    }
}

// Posts arriving while a refresh builds items neither wait for it nor get lost by it.
TEST_F(ItemCacheTest, PostsMadeDuringARefreshWaitForTheNextOne) {
    factory.entries = {"a"};
    factory.duringCreation = [this] {
        factory.duringCreation = nullptr;
        std::thread watcher([this] { cache.addItem("late"); });
        watcher.join();
    };
    cache.refresh();
    EXPECT_EQ(names(), (Names{"a"}));

    factory.entries.insert("late");
    cache.refresh();
    EXPECT_EQ(names(), (Names{"a", "late"}));
}

}  // namespace
