// The host's bag as the plug-in will meet it: typed values, their refusals and modified tags.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

#include "sysapihost/BagReader.h"
#include "sysapihost/HostBag.h"
#include "sysapihost/ServiceString.h"
#include "sysapix/InterfaceIds.h"

namespace {

using sysapihost::BagValue;
using sysapihost::BagValues;
using sysapihost::ComRef;
using sysapihost::createHostBag;
using sysapihost::readBag;
using sysapihost::readModifiedTags;

// These are the failure codes the bag answers for a value of another type and for a tag with no
// value, as the tests below expect.
constexpr HRESULT kOtherType = static_cast<HRESULT>(0x80040370u);
constexpr HRESULT kAbsent = static_cast<HRESULT>(0x80040371u);
// An arbitrary GUID that is only stored and compared.
constexpr _GUID kSomeGuid = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
// Seconds from the 1904 epoch plus a fraction of exactly one half (`1 << 63` of a 64-bit
// fraction).
constexpr pqSysAttrTimestampUTC kSomeTime = {uint64_t{1} << 63, 3755473445};

// One setter and one getter per value-type code, called through the interface.
struct Access {
    int32_t code;
    std::function<HRESULT(IpqSysPropertyBag4*, uint32_t)> set;  // sets a value of the type
    std::function<HRESULT(IpqSysPropertyBag4*, uint32_t)> get;  // reads into a throwaway
};

// Entries follow type codes 1 to 7, one per typed setter and getter pair.
std::vector<Access> accesses() {
    return {
        {1, [](auto* bag, uint32_t tag) { return bag->SetBool(tag, 1); },
         [](auto* bag, uint32_t tag) {
             int32_t value = 0;
             return bag->GetBool(tag, &value);
         }},
        {2, [](auto* bag, uint32_t tag) { return bag->SetInt32(tag, 2); },
         [](auto* bag, uint32_t tag) {
             int32_t value = 0;
             return bag->GetInt32(tag, &value);
         }},
        {3, [](auto* bag, uint32_t tag) { return bag->SetUInt32(tag, 3); },
         [](auto* bag, uint32_t tag) {
             uint32_t value = 0;
             return bag->GetUInt32(tag, &value);
         }},
        {4, [](auto* bag, uint32_t tag) { return bag->SetDouble(tag, 4.0); },
         [](auto* bag, uint32_t tag) {
             double value = 0;
             return bag->GetDouble(tag, &value);
         }},
        {5, [](auto* bag, uint32_t tag) { return bag->SetGUID(tag, kSomeGuid); },
         [](auto* bag, uint32_t tag) {
             _GUID value{};
             return bag->GetGUID(tag, &value);
         }},
        {6, [](auto* bag, uint32_t tag) { return bag->SetString(tag, L"six"); },
         [](auto* bag, uint32_t tag) {
             sysapihost::ServiceString value;
             return bag->GetString(tag, value.out());
         }},
        {7, [](auto* bag, uint32_t tag) { return bag->SetTimestamp(tag, &kSomeTime); },
         [](auto* bag, uint32_t tag) {
             pqSysAttrTimestampUTC value{};
             return bag->GetTimestamp(tag, &value);
         }},
    };
}

TEST(HostBagTest, RoundTripsEveryValueTypeAndReportsItsCode) {
    const auto bag = createHostBag();
    ASSERT_EQ(bag->SetBool(1, 7), 0);  // any non-zero value is true
    ASSERT_EQ(bag->SetInt32(2, -5), 0);
    ASSERT_EQ(bag->SetUInt32(3, 0xFFFFFFFFu), 0);
    ASSERT_EQ(bag->SetDouble(4, 2.5), 0);
    ASSERT_EQ(bag->SetGUID(5, kSomeGuid), 0);
    ASSERT_EQ(bag->SetString(6, L"\u03A9 ohm"), 0);
    // A null string is stored as a string-typed value with no text, and it reads back as an empty
    // optional.
    ASSERT_EQ(bag->SetString(60, nullptr), 0);
    ASSERT_EQ(bag->SetTimestamp(7, &kSomeTime), 0);
    const BagValues expected = {
        {1, true},
        {2, int32_t{-5}},
        {3, uint32_t{0xFFFFFFFFu}},
        {4, 2.5},
        {5, kSomeGuid},
        {6, std::optional<std::wstring>(L"\u03A9 ohm")},
        {60, std::optional<std::wstring>()},
        {7, kSomeTime},
    };
    EXPECT_EQ(readBag(bag.get()), expected);
    for (const auto& [tag, value] : expected) {
        int32_t type = 0;
        EXPECT_EQ(bag->GetType(tag, &type), 0);
        // `GetType` must report the same code for each tag that `typeCode` derives from the value
        // read back.
        EXPECT_EQ(type, sysapihost::typeCode(value)) << "tag " << tag;
    }
    int32_t flag = 0;
    EXPECT_EQ(bag->GetBool(1, &flag), 0);
    // The 7 stored at tag 1 reads back normalised to 1.
    EXPECT_EQ(flag, 1);

    ComRef<IpqSysPropertyBag4> clone;
    ASSERT_EQ(bag->Clone(clone.out()), 0);
    EXPECT_EQ(readBag(clone.get()), expected);
    // Modified tags come back in ascending order, not in the order they were set: tag 60 was set
    // before 7 but is listed last.
    EXPECT_EQ(readModifiedTags(bag.get()), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 60}));
    // A clone copies the values but not the modified marks.
    EXPECT_TRUE(readModifiedTags(clone.get()).empty());
}

TEST(HostBagTest, RefusesAnotherTypeAndLeavesTheValue) {
    const auto bag = createHostBag();
    const auto all = accesses();
    for (const Access& access : all) {
        ASSERT_EQ(access.set(bag.get(), access.code), 0);
    }
    // The marks are cleared so the refused sets below can be shown to mark nothing.
    ASSERT_EQ(bag->ClearModified(), 0);
    const BagValues before = readBag(bag.get());
    for (const Access& stored : all) {
        for (const Access& other : all) {
            if (other.code == stored.code) {
                continue;
            }
            // Each type was stored at the tag equal to its code.
            const uint32_t tag = static_cast<uint32_t>(stored.code);
            EXPECT_EQ(other.set(bag.get(), tag), kOtherType)
                << "setting type " << other.code << " over type " << stored.code;
            EXPECT_EQ(other.get(bag.get(), tag), kOtherType)
                << "reading type " << other.code << " from type " << stored.code;
        }
    }
    // Every refused set and get left the values as they were.
    EXPECT_EQ(readBag(bag.get()), before);
    EXPECT_TRUE(readModifiedTags(bag.get()).empty());
    // The type changes only through removal.
    EXPECT_EQ(bag->Remove(4), 0);
    EXPECT_EQ(bag->SetInt32(4, 9), 0);
}

// In this test only tag 1 holds a value, so every call on tag 99 meets an absent tag.
TEST(HostBagTest, AnswersAbsentForATagWithoutValue) {
    const auto bag = createHostBag();
    ASSERT_EQ(bag->SetInt32(1, 1), 0);
    for (const Access& access : accesses()) {
        EXPECT_EQ(access.get(bag.get(), 99), kAbsent) << "type " << access.code;
    }
    int32_t type = 0;
    EXPECT_EQ(bag->GetType(99, &type), kAbsent);
    EXPECT_EQ(bag->Remove(99), kAbsent);
    // Marking an absent tag is refused rather than creating the tag.
    EXPECT_EQ(bag->SetModifiedTag(99), kAbsent);
    int32_t anyLeft = -1;
    EXPECT_EQ(bag->ClearModifiedTag(99, &anyLeft), kAbsent);
    // `anyLeft` is written even though the call failed.
    EXPECT_EQ(anyLeft, 1);  // tag 1 is still marked
    // `HasTag` answers 1, not a failure code, for a tag with no value.
    EXPECT_EQ(bag->HasTag(99), 1);

    // The outputs that are written on failure too.
    int32_t flag = 7;
    EXPECT_EQ(bag->GetBool(99, &flag), kAbsent);
    EXPECT_EQ(flag, 0);
    // The pointer starts out non-null, so the check below proves the bag wrote null on failure.
    wchar_t* text = reinterpret_cast<wchar_t*>(&flag);
    EXPECT_EQ(bag->GetString(99, &text), kAbsent);
    EXPECT_EQ(text, nullptr);
    int32_t fields[6] = {0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bag->GetTimestampFields(99, &fields[0], &fields[1], &fields[2], &fields[3],
                                      &fields[4], &fields[5]),
              kAbsent);
    // Each of the six fields is set to -1 on failure, not left at its starting 0.
    EXPECT_EQ(std::vector<int32_t>(fields, fields + 6), std::vector<int32_t>(6, -1));
}

TEST(HostBagTest, AnswersTheFourBagIdentifiersOrOnlyTheOneAsked) {
    const _GUID* versions[] = {&sysapix::kIID_IpqSysPropertyBag, &sysapix::kIID_IpqSysPropertyBag2,
                               &sysapix::kIID_IpqSysPropertyBag3, &sysapix::kIID_IpqSysPropertyBag4};
    const auto bag = createHostBag();
    // Each of the four bag identifiers yields the same object pointer.
    for (const _GUID* version : versions) {
        const auto asked = sysapihost::query<IpqSysPropertyBag4>(bag.get(), *version);
        EXPECT_EQ(asked.get(), bag.get());
    }
    HRESULT result = 0;
    EXPECT_FALSE(sysapihost::query<IUnknown>(bag.get(), sysapix::kIID_IpqSysEnumPropertyTag,
                                             &result));
    // The well-known COM "no such interface" code is returned for an identifier the bag does not
    // support.
    EXPECT_EQ(static_cast<uint32_t>(result), 0x80004002u);

    // A bag made for an older identifier answers that identifier and `IUnknown`, but no later
    // version.
    const auto older = createHostBag(sysapix::kIID_IpqSysPropertyBag2);
    EXPECT_TRUE(sysapihost::query<IUnknown>(older.get(), sysapix::kIID_IpqSysPropertyBag2));
    EXPECT_EQ(sysapihost::identity(older.get()).get(), older.get());
    EXPECT_FALSE(sysapihost::query<IUnknown>(older.get(), sysapix::kIID_IpqSysPropertyBag3));
    EXPECT_FALSE(sysapihost::query<IUnknown>(older.get(), sysapix::kIID_IpqSysPropertyBag4));
}

TEST(HostBagTest, ListsTagsInOrderAndKeepsModifiedMarksOnPresentValues) {
    const auto bag = createHostBag();
    ComRef<IpqSysEnumPropertyTag> tags;
    // An empty bag answers 1 and hands out no enumerator.
    EXPECT_EQ(bag->EnumTags(tags.out()), 1);
    EXPECT_FALSE(tags);
    // `ClearModified` answers 1 when nothing is marked.
    EXPECT_EQ(bag->ClearModified(), 1);
    for (uint32_t tag : {30u, 10u, 20u}) {
        ASSERT_EQ(bag->SetUInt32(tag, tag), 0);
    }
    ASSERT_EQ(bag->EnumTags(tags.out()), 0);
    // Tags set in the order 30, 10, 20 are enumerated in ascending order.
    EXPECT_EQ(sysapihost::readTags(tags.get()), (std::vector<uint32_t>{10, 20, 30}));

    int32_t anyLeft = -1;
    EXPECT_EQ(bag->ClearModifiedTag(20, &anyLeft), 0);
    // Tags 10 and 30 are still marked, so `anyLeft` is 1.
    EXPECT_EQ(anyLeft, 1);
    // Clearing a mark that is already clear answers 1.
    EXPECT_EQ(bag->ClearModifiedTag(20, &anyLeft), 1);
    EXPECT_EQ(bag->Remove(30), 0);  // drops its mark too
    EXPECT_EQ(readModifiedTags(bag.get()), std::vector<uint32_t>{10});
    EXPECT_EQ(bag->SetModifiedTag(20), 0);
    EXPECT_EQ(bag->ClearModified(), 0);
    // `ClearModified` removed every mark, tag 20's included, so tag 10 has none to clear and
    // nothing is left.
    EXPECT_EQ(bag->ClearModifiedTag(10, &anyLeft), 1);
    EXPECT_EQ(anyLeft, 0);
    EXPECT_EQ(bag->Clear(), 0);
    EXPECT_TRUE(readBag(bag.get()).empty());
}

TEST(HostBagTest, LockKeepsOtherThreadsOutUntilTheMatchingUnlock) {
    const auto bag = createHostBag();
    // `Unlock` without a matching `Lock` answers the COM general failure code.
    EXPECT_EQ(static_cast<uint32_t>(bag->Unlock()), 0x80004005u);
    ASSERT_EQ(bag->Lock(), 0);
    // The lock counts nesting: two `Lock` calls need two `Unlock` calls.
    ASSERT_EQ(bag->Lock(), 0);
    EXPECT_EQ(bag->SetInt32(1, 1), 0);  // the holder's own calls go on
    std::atomic<bool> released{false};
    bool releasedBeforeEntry = false;
    std::thread other([&] {
        // This call blocks until the bag is fully unlocked.
        bag->SetInt32(2, 2);
        releasedBeforeEntry = released;
    });
    EXPECT_EQ(bag->Unlock(), 0);
    // The flag is set between the two unlocks. The other thread sees it true only if it waited for
    // the second unlock, not just the first.
    released = true;
    EXPECT_EQ(bag->Unlock(), 0);
    other.join();
    EXPECT_TRUE(releasedBeforeEntry);
    // The count is back at zero, so one more `Unlock` is refused again.
    EXPECT_EQ(static_cast<uint32_t>(bag->Unlock()), 0x80004005u);
}

// Switches local time to UTC for each test and afterwards restores the previous `TZ`, or unsets it
// if there was none. `tzset` makes each change take effect.
class LocalTimeInUtc : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        hadZone_ = zone != nullptr;
        if (hadZone_) {
            zone_ = zone;
        }
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (hadZone_) {
            setenv("TZ", zone_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool hadZone_ = false;
    std::string zone_;
};

TEST_F(LocalTimeInUtc, TimestampFieldsRoundAnExactHalfSecondToTheEvenOne) {
    // 3755473445 s after 1904 is 2023-01-02 03:04:05 UTC.
    struct Case {
        pqSysAttrTimestampUTC stamp;
        std::vector<int32_t> fields;
    };
    const uint64_t half = uint64_t{1} << 63;
    // A zero stamp counts as unset and gives all -1 fields. An exact half second rounds to the
    // even second: 5.5 gives 6 and 4.5 gives 4. One unit either side of the half rounds normally
    // to 5.
    const Case cases[] = {
        {{0, 0}, std::vector<int32_t>(6, -1)},
        {{half, 3755473445}, {2023, 1, 2, 3, 4, 6}},
        {{half, 3755473444}, {2023, 1, 2, 3, 4, 4}},
        {{half - 1, 3755473445}, {2023, 1, 2, 3, 4, 5}},
        {{half + 1, 3755473444}, {2023, 1, 2, 3, 4, 5}},
    };
    const auto bag = createHostBag();
    for (const Case& test : cases) {
        ASSERT_EQ(bag->SetTimestamp(7, &test.stamp), 0);
        int32_t f[6] = {0, 0, 0, 0, 0, 0};
        EXPECT_EQ(bag->GetTimestampFields(7, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]), 0);
        EXPECT_EQ(std::vector<int32_t>(f, f + 6), test.fields) << test.stamp.seconds;
    }
    ASSERT_EQ(bag->SetInt32(2, 1), 0);
    int32_t f[6] = {0, 0, 0, 0, 0, 0};
    // Fields asked of a non-timestamp tag are refused as another type, and the fields are still
    // set to -1.
    EXPECT_EQ(bag->GetTimestampFields(2, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]), kOtherType);
    EXPECT_EQ(std::vector<int32_t>(f, f + 6), std::vector<int32_t>(6, -1));
}

}  // namespace
