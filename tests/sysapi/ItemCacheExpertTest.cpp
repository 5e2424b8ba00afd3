/*
 * Tests the cache expert, which answers item calls from an item cache. A map-driven factory builds
 * DeviceTestItems over one shared device, with one record per name that outlives the items. A
 * recording handler stores notifications as they happen, and a held queue keeps asynchronous work
 * until the test runs it. Each test calls the expert and then reads the records to see which item
 * operations ran, with which tags and in what order. The TagIterator tests at the end walk tag
 * enumerators built from sets.
 */
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kzcom/CkzBStr.h"
#include "kzcom/ComPtr.h"
#include "sysapi/DeviceTestItem.h"
#include "sysapi/FailingAllocation.h"
#include "sysapi/HeldTaskQueue.h"
#include "sysapix/HResultException.h"
#include "sysapix/cache/ItemCache.h"
#include "sysapix/cache/ItemCacheExpert.h"
#include "sysapix/cache/ItemFactory.h"
#include "sysapix/cache/NotificationHandler.h"
#include "sysapix/enum/CpqSysEnumPropertyTagsSTL.h"
#include "sysapix/propbag/CpqDynamicPropertyBag.h"
#include "sysapix/propbag/PropertyBagHandle.h"
#include "sysapix/propbag/TagIterator.h"
#include "sysapix/task/TaskQueue.h"

namespace {

using sysapix_test::DeviceTestItem;
using sysapix_test::HeldTaskQueue;
using sysapix_test::ItemRecord;
using sysapix_test::kNameTag;
using sysapix_test::kReadingTag;

constexpr HRESULT kItemNotExist = static_cast<HRESULT>(0x80040375u);
constexpr HRESULT kRefreshPending = static_cast<HRESULT>(0x80040377u);
// A tag the test items do not serve. Asking for it with kNameTag needs no device read in either
// mode.
constexpr uint32_t kUnservedTag = 0x20000000;

using Notification = std::pair<uint32_t, std::vector<std::string>>;

// Delivers at once, on the caller's thread.
class RecordingHandler : public sysapix::NotificationHandler {
public:
    std::vector<Notification> seen;

    // A single name is stored as a one-element list, so both overloads can be checked with the
    // same Notification values.
    void notify(uint32_t kind, const std::string& name) override { seen.push_back({kind, {name}}); }
    void notify(uint32_t kind, const std::vector<std::string>& names) override {
        seen.push_back({kind, names});
    }
    bool hasSink() const override { return true; }
};

// One test item per entry; an entry maps to the item that a rename of it moves away.
class TestItems : public sysapix::ItemFactory {
public:
    // Being a std::map, names are listed and items made in ascending order, A before B, which the
    // all-properties test relies on.
    std::map<std::string, std::string> entries;
    sysapix_test::TestDevice device;
    // Looked up with operator[], so a record exists for every created item and keeps its counts
    // after the item is destroyed and across repeated creations.
    std::map<std::string, ItemRecord> records;

    std::vector<std::string> listItemNames() override {
        std::vector<std::string> names;
        for (const auto& entry : entries) {
            names.push_back(entry.first);
        }
        return names;
    }
    std::vector<sysapix::SharedPtrHelper<sysapix::Item>*> createItems() override {
        std::vector<sysapix::SharedPtrHelper<sysapix::Item>*> made;
        for (const auto& entry : entries) {
            made.push_back(sysapix::makeShared<sysapix::Item>(
                new DeviceTestItem(entry.first, device, records[entry.first], entry.second)));
        }
        return made;
    }
};

class ItemCacheExpertTest : public ::testing::Test {
protected:
    // Both items start with an empty moved-away name, so renaming them displaces nothing.
    ItemCacheExpertTest() { items.entries = {{"A", ""}, {"B", ""}}; }

    ItemRecord& record(const std::string& name) { return items.records[name]; }

    // Declaration order is construction order: the factory exists before the cache takes its
    // address, and the cache, handler and queue exist before the expert.
    TestItems items;
    sysapix::ItemCache cache{&items};
    RecordingHandler notifications;
    HeldTaskQueue tasks;
    sysapix::ItemCacheExpert expert{&cache, &notifications, &tasks};
};

// The reading of the bag, which is released.
uint32_t readingOf(IpqSysPropertyBag4* bag) {
    EXPECT_NE(bag, nullptr);
    // Starts at all ones, so a failed read cannot pass for a reading of 0.
    uint32_t reading = 0xFFFFFFFF;
    EXPECT_EQ(bag->GetUInt32(kReadingTag, &reading), kzcom::kS_OK);
    // Callers hand over their reference to the bag; it is released here after the read.
    bag->Release();
    return reading;
}

// Turns an HResultException into its code and returns S_OK when nothing is raised; any other
// exception passes through.
HRESULT hresultOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const sysapix::HResultException& error) {
        return error.hresult();
    }
    return kzcom::kS_OK;
}

// A handle of a bag whose given tags hold values, modified or (through a clone) not.
sysapix::PropertyBagHandle bagWith(const std::vector<uint32_t>& tags, bool cloned) {
    kzcom::ComPtr<IpqSysPropertyBag4> bag;
    EXPECT_EQ(CpqDynamicPropertyBag::create(bag.out()), kzcom::kS_OK);
    for (uint32_t tag : tags) {
        // Setting a value marks the tag as modified. The value 5 itself is never checked.
        EXPECT_EQ(bag->SetUInt32(tag, 5), kzcom::kS_OK);
    }
    if (!cloned) {
        return sysapix::PropertyBagHandle(bag.get());
    }
    kzcom::ComPtr<IpqSysPropertyBag4> copy;
    // The clone carries the values but, as the write test shows, no modified tags.
    EXPECT_EQ(bag->Clone(copy.out()), kzcom::kS_OK);
    return sysapix::PropertyBagHandle(copy.get());
}

TEST_F(ItemCacheExpertTest, AsynchronousRefreshAnswersPendingAndNotifiesAChangeFromTheWorker) {
    const std::vector<uint32_t> asked = {kNameTag, kUnservedTag, kReadingTag};
    IpqSysPropertyBag4* bag = nullptr;
    // In asynchronous mode the expert answers RefreshPending with no bag. It invalidates the item
    // once and posts one task, and the device is not read yet.
    EXPECT_EQ(hresultOf([&] { bag = expert.getItemPropertiesByTags("A", asked, true); }),
              kRefreshPending);
    EXPECT_EQ(bag, nullptr);
    ASSERT_EQ(tasks.tasks.size(), 1u);
    EXPECT_TRUE(notifications.seen.empty());
    EXPECT_TRUE(record("A").updates.empty()) << "the device is read on the worker";
    EXPECT_EQ(record("A").invalidations, 1);

    // The task keeps the item alive after the cache dropped it.
    cache.removeItem("A");
    // The cache no longer holds A, yet the record still counts one live item: the held task keeps
    // its own reference.
    cache.refresh();
    EXPECT_FALSE(cache.contains("A"));
    EXPECT_EQ(record("A").alive, 1);

    // The reading did not change; the service is told all the same, so that it asks again.
    tasks.runAll();
    // Running the task reads the device with exactly the asked tags, the unserved one included. It
    // notifies kind 3 for A, then drops the item when runAll clears the queue.
    EXPECT_EQ(record("A").updates, std::vector<std::vector<uint32_t>>{asked});
    EXPECT_EQ(notifications.seen, (std::vector<Notification>{{3, {"A"}}}));
    EXPECT_EQ(record("A").alive, 0);
}

TEST_F(ItemCacheExpertTest, PendingRefreshNamesItsFixedThrowSite) {
    try {
        expert.getItemPropertiesByTags("A", {kReadingTag}, true);
        ADD_FAILURE() << "nothing raised";
    } catch (const sysapix::RefreshPendingException& error) {
        // The details give a fixed file, line and component, checked character for character.
        EXPECT_STREQ(error.details(), R"({"file":"sysapix/cache/ItemCacheExpert","line":121,)"
                                      R"("component":"kzswitch_sae"})");
    }
}

TEST_F(ItemCacheExpertTest, SynchronousRefreshReadsTheDeviceAndNotifiesOnlyAChange) {
    const std::vector<uint32_t> asked = {kReadingTag, kNameTag, kReadingTag};
    // The first synchronous read returns reading 0 and notifies nothing. After the device changes
    // to 7, the second read returns 7 and notifies kind 3 for A once.
    EXPECT_EQ(readingOf(expert.getItemPropertiesByTags("A", asked, false)), 0u);
    EXPECT_TRUE(notifications.seen.empty());

    items.device.reading = 7;
    EXPECT_EQ(readingOf(expert.getItemPropertiesByTags("A", asked, false)), 7u);
    EXPECT_EQ(notifications.seen, (std::vector<Notification>{{3, {"A"}}}));

    // Only the device tags, in request order, duplicates kept.
    const std::vector<uint32_t> read = {kReadingTag, kReadingTag};
    // Each call passes only kReadingTag twice: kNameTag is left out, while the duplicate and the
    // request order are kept.
    EXPECT_EQ(record("A").updates, (std::vector<std::vector<uint32_t>>{read, read}));
    EXPECT_EQ(record("A").invalidations, 2);
    EXPECT_EQ(record("A").refreshes, 2);
    EXPECT_TRUE(tasks.tasks.empty());
}

TEST_F(ItemCacheExpertTest, TagsReadFromNoDeviceNeedNoReadingInEitherMode) {
    // Neither tag needs the device, so both modes return a full bag at once instead of posting a
    // task.
    for (bool asynchronous : {true, false}) {
        IpqSysPropertyBag4* bag =
            expert.getItemPropertiesByTags("A", {kNameTag, kUnservedTag}, asynchronous);
        EXPECT_EQ(readingOf(bag), 0u) << "every value of the item is in the bag";
    }
    EXPECT_TRUE(tasks.tasks.empty());
    EXPECT_TRUE(record("A").updates.empty());
    EXPECT_TRUE(notifications.seen.empty());
}

TEST_F(ItemCacheExpertTest, UnknownNameIsItemNotExistForEveryItemOperation) {
    const std::string name = "missing";
    std::string text;
    bool flag = false;
    int32_t state = 0;
    std::set<uint32_t> accepted;
    const sysapix::PropertyBagHandle request = bagWith({1}, false);
    kzcom::ComPtr<IUnknown> image;
    // Thirteen operations, each expected to raise item-not-exist for an unknown name without
    // posting a task or sending a notification.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"getItemProperties", [&] { expert.getItemProperties(name); }},
        {"byTags", [&] { expert.getItemPropertiesByTags(name, {kReadingTag}, true); }},
        {"validate", [&] { expert.validateItemProperties(name, request, accepted, text); }},
        {"set", [&] { expert.setItemProperties(name, request, flag, text); }},
        {"rename", [&] { expert.renameItem(name, "new", 1, text); }},
        {"reset", [&] { expert.resetItem(name, 0, flag, text); }},
        {"selfTest", [&] { expert.selfTestItem(name, 0, text); }},
        {"selfCalibrate", [&] { expert.selfCalibrateItem(name, text); }},
        {"queryFirmwareText", [&] { expert.queryFirmwareText(name, true, 0); }},
        {"fromImage", [&] { expert.updateFirmwareFromImage(name, "", false, "", image, flag); }},
        {"toVersion", [&] { expert.updateFirmwareToVersion(name, "", false, "1", flag); }},
        {"submit", [&] { expert.submitFirmwareText(name, "x"); }},
        {"state", [&] { expert.queryFirmwareState(name, state, state, text); }},
    };
    for (const auto& call : calls) {
        EXPECT_EQ(hresultOf(call.second), kItemNotExist) << call.first;
    }
    EXPECT_TRUE(tasks.tasks.empty());
    EXPECT_TRUE(notifications.seen.empty());
}

TEST_F(ItemCacheExpertTest, PropertyWritesPassOnlyTheModifiedTagsInAscendingOrder) {
    bool changed = true;
    std::string message;
    // A clone carries the values but no modified tag: nothing to change.
    expert.setItemProperties("A", bagWith({9, 4}, true), changed, message);
    EXPECT_FALSE(changed);

    // The tags were set in the order 9, 4 but reach the item as {4, 9}.
    expert.setItemProperties("A", bagWith({9, 4}, false), changed, message);
    EXPECT_TRUE(changed);

    std::set<uint32_t> accepted;
    expert.validateItemProperties("A", bagWith({3}, false), accepted, message);
    EXPECT_EQ(accepted, (std::set<uint32_t>{3}));

    EXPECT_EQ(record("A").writtenTags, (std::vector<std::vector<uint32_t>>{{}, {4, 9}, {3}}));
}

TEST_F(ItemCacheExpertTest, RenameInvalidatesTheItemThatGaveWayWhenCachedAndSucceedsOtherwise) {
    struct Case {
        const char* movedAway;  // what the item's rename names
        bool cached;
    };
    // Three cases: nothing gives way; B gives way and is cached; C gives way but was added after
    // the cache was filled.
    for (const Case& test : {Case{"", true}, Case{"B", true}, Case{"C", false}}) {
        SCOPED_TRACE(test.movedAway);
        TestItems renaming;
        renaming.entries = {{"A", test.movedAway}, {"B", ""}};
        sysapix::ItemCache renamingCache(&renaming);
        sysapix::ItemCacheExpert renamer(&renamingCache, &notifications, &tasks);
        if (!test.cached) {
            // Another process added C after this cache was filled.
            renamingCache.refresh();
            renaming.entries["C"] = "";
        }

        std::string other = "left over";
        renamer.renameItem("A", "Alias", 1, other);
        // The moved-away name comes back in `other`, replacing its old text, and is an empty
        // string in the first case.
        EXPECT_EQ(other, test.movedAway);
        EXPECT_EQ(renaming.records["A"].calls, std::vector<std::string>{"rename Alias 1"});
        // The bool converts to 1 only in the B case, where exactly one invalidation of B is
        // expected.
        EXPECT_EQ(renaming.records["B"].invalidations, test.movedAway == std::string("B"));
    }
}

TEST_F(ItemCacheExpertTest, AllPropertiesRefreshEachItemAndKeepTheCacheOrder) {
    items.device.reading = 3;
    std::vector<IpqSysPropertyBag4*> bags;
    // Two bags in cache order, A then B, each item refreshed once on the way.
    expert.getAllItemProperties(bags);
    ASSERT_EQ(bags.size(), 2u);
    for (size_t i = 0; i < bags.size(); ++i) {
        wchar_t* name = nullptr;
        ASSERT_EQ(bags[i]->GetString(kNameTag, &name), kzcom::kS_OK);
        EXPECT_EQ(std::wstring(name), i == 0 ? L"A" : L"B");
        // The string returned by GetString belongs to the caller and is freed here.
        kzBStrFree(name);
        bags[i]->Release();
    }
    EXPECT_EQ(record("A").refreshes, 1);
    EXPECT_EQ(record("B").refreshes, 1);
}

TEST_F(ItemCacheExpertTest, NoMemoryForAllPropertiesKeepsNoItemAlive) {
    cache.refresh();
    // The cache hands out its references in a block of this size; the expert's own block of
    // as many holders is the next one.
    sysapitest::failingAllocationPasses = 1;
    sysapitest::failingAllocationSize = 2 * sizeof(void*);
    std::vector<IpqSysPropertyBag4*> bags;
    EXPECT_THROW(expert.getAllItemProperties(bags), std::bad_alloc);
    // The reset to zero proves that the bad_alloc came from the injected failure, not from
    // elsewhere.
    EXPECT_EQ(sysapitest::failingAllocationSize, 0u) << "the allocation did not fail";
    // Cleared again in case nothing failed, so later allocations of this size are not counted.
    sysapitest::failingAllocationSize = 0;
    EXPECT_TRUE(bags.empty());

    cache.removeItem("A");
    cache.removeItem("B");
    cache.refresh();
    // Once both items are gone from the cache, no record counts a live item, so the failed call
    // kept no reference.
    EXPECT_EQ(record("A").alive, 0);
    EXPECT_EQ(record("B").alive, 0);
}

TEST_F(ItemCacheExpertTest, DiagnosticsReachTheItemWithTheirArguments) {
    bool done = true;
    std::string message;
    // Calls reach the item in order with their arguments. The reset reports done as false with the
    // message "reset".
    expert.resetItem("B", 1, done, message);
    expert.selfTestItem("B", 2, message);
    EXPECT_FALSE(done);
    EXPECT_EQ(message, "reset");
    EXPECT_EQ(record("B").calls, (std::vector<std::string>{"reset 1", "selfTest 2"}));
}

// A new enumerator over `tags` in `enumerator`.
void enumeratorOf(std::set<uint32_t> tags, kzcom::ComPtr<IpqSysEnumPropertyTag>& enumerator) {
    // The enumerator takes ownership of the tag set; ASSERT works here because the function
    // returns nothing.
    ASSERT_EQ(sysapix::createTagEnumerator(std::make_unique<const sysapix::TagSet>(tags),
                                           enumerator.out()),
              kzcom::kS_OK);
}

TEST(TagIteratorTest, WalksTheEnumeratorAndCopiesWalkOnTheirOwn) {
    kzcom::ComPtr<IpqSysEnumPropertyTag> enumerator;
    // Built from a std::set, the enumerator yields the tags in ascending order: 10, 20, 30.
    enumeratorOf({30, 10, 20}, enumerator);
    sysapix::TagIterator walk(enumerator.get());
    const sysapix::TagIterator end;
    ASSERT_NE(walk, end);
    EXPECT_EQ(*walk, 10u);

    sysapix::TagIterator copy(walk);
    // A copy walks a clone of the enumerator, so it does not compare equal to the original even at
    // the same tag.
    EXPECT_NE(copy, walk) << "a copy walks a clone";
    ++walk;
    EXPECT_EQ(*walk, 20u);
    EXPECT_EQ(*copy, 10u);
    // Constructing the vector from the moved copy starts at the copy's own position, 10,
    // unaffected by walk's advance.
    EXPECT_EQ(std::vector<uint32_t>(std::move(copy), end), (std::vector<uint32_t>{10, 20, 30}));

    sysapix::TagIterator same(walk);
    same = std::move(walk);
    // Post-increment returns 20 and moves on to 30, and one more step reaches the end.
    EXPECT_EQ(*same++, 20u);
    EXPECT_EQ(*same, 30u);
    EXPECT_EQ(++same, end);
}

TEST(TagIteratorTest, NoEnumeratorAndAnEmptyOneAreTheEnd) {
    // A null enumerator, an empty one and a default iterator all count as the end; an empty handle
    // has no modified tags.
    EXPECT_EQ(sysapix::TagIterator(nullptr), sysapix::TagIterator());
    kzcom::ComPtr<IpqSysEnumPropertyTag> empty;
    enumeratorOf({}, empty);
    EXPECT_EQ(sysapix::TagIterator(empty.get()), sysapix::TagIterator());
    EXPECT_TRUE(sysapix::modifiedTags(sysapix::PropertyBagHandle()).empty());
}

}  // namespace
