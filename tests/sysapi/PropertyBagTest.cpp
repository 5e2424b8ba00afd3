// The plug-in's property bag, driven as the service drives it: through its interface only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "sysapihost/BagReader.h"
#include "sysapihost/HostBag.h"
#include "sysapihost/ServiceString.h"
#include "sysapix/InterfaceIds.h"
#include "sysapix/propbag/CpqDynamicPropertyBag.h"

namespace {

using sysapihost::BagValue;
using sysapihost::BagValues;
using sysapihost::ComRef;
using sysapihost::readBag;
using sysapihost::readModifiedTags;

// A success code other than zero: 1 answers "no" or "nothing there" without being a failure, as
// HasTag, the enumerators and the clearing calls use it.
constexpr HRESULT kS_FALSE = 1;
constexpr HRESULT kOtherType = static_cast<HRESULT>(0x80040370u);
constexpr HRESULT kAbsent = static_cast<HRESULT>(0x80040371u);
constexpr HRESULT kPointer = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005u);
constexpr _GUID kSomeGuid = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
// 2019-01-01 00:00:00 UTC and a half second.
constexpr int64_t k2019 = 3629145600;
// The fraction counts units of 2^-64 of a second, so the top bit alone is exactly half a second
// and kHalf + 1 is just over half.
constexpr uint64_t kHalf = uint64_t{1} << 63;

ComRef<IpqSysPropertyBag4> createBag() {
    ComRef<IpqSysPropertyBag4> bag;
    EXPECT_EQ(CpqDynamicPropertyBag::create(bag.out()), 0);
    return bag;
}

// Calendar fields are local: the tests pin the zone.
class PropertyBag : public ::testing::Test {
protected:
    // The third argument 1 makes setenv overwrite any zone already set, and tzset makes the C
    // library pick up the change.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
};

// One setter and one getter per value-type code, through the interface.
struct Access {
    // The value-type code GetType reports, also the tag fillEveryType writes the value under.
    int32_t code;
    std::function<HRESULT(IpqSysPropertyBag4*, uint32_t)> set;
    std::function<HRESULT(IpqSysPropertyBag4*, uint32_t)> get;  // reads into a throwaway
};

std::vector<Access> accesses() {
    // Static, so the pointer SetTimestamp receives stays valid for every call; its half second
    // matters when a bag is copied through calendar fields.
    static const pqSysAttrTimestampUTC stamp = {kHalf, k2019};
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
        {7, [](auto* bag, uint32_t tag) { return bag->SetTimestamp(tag, &stamp); },
         [](auto* bag, uint32_t tag) {
             pqSysAttrTimestampUTC value{};
             return bag->GetTimestamp(tag, &value);
         }},
    };
}

// A bag with one value of every type under tags 1 to 7, all of them modified.
void fillEveryType(IpqSysPropertyBag4* bag) {
    for (const Access& access : accesses()) {
        ASSERT_EQ(access.set(bag, static_cast<uint32_t>(access.code)), 0);
    }
}

TEST_F(PropertyBag, KeepsEveryValueTypeUnderItsCode) {
    const auto bag = createBag();
    ASSERT_EQ(bag->SetBool(1, 7), 0);  // any non-zero value is true
    ASSERT_EQ(bag->SetInt32(2, -5), 0);
    ASSERT_EQ(bag->SetUInt32(3, 0xFFFFFFFFu), 0);
    ASSERT_EQ(bag->SetDouble(4, 2.5), 0);
    ASSERT_EQ(bag->SetGUID(5, kSomeGuid), 0);
    ASSERT_EQ(bag->SetString(6, L"caf\u00e9"), 0);
    // A null string is stored as a string value without text, read back as an empty optional
    // rather than as an absent tag.
    ASSERT_EQ(bag->SetString(8, nullptr), 0);
    const pqSysAttrTimestampUTC stamp = {12345, k2019};
    ASSERT_EQ(bag->SetTimestamp(7, &stamp), 0);
    ASSERT_EQ(bag->SetInt32(2, -6), 0);  // replaced in place

    const BagValues expected = {
        {1, BagValue(true)},
        {2, BagValue(int32_t{-6})},
        {3, BagValue(uint32_t{0xFFFFFFFFu})},
        {4, BagValue(2.5)},
        {5, BagValue(kSomeGuid)},
        {6, BagValue(std::optional<std::wstring>(L"caf\u00e9"))},
        {7, BagValue(stamp)},
        {8, BagValue(std::optional<std::wstring>())},
    };
    EXPECT_EQ(readBag(bag.get()), expected);
    // Every write marked its tag, including the second write to tag 2, and each tag is listed once
    // in ascending order.
    EXPECT_EQ(readModifiedTags(bag.get()), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(PropertyBag, RefusesAnotherTypeAndKeepsTheValue) {
    // Every ordered pair of distinct types, 7 × 6 = 42 cases, each on a fresh bag.
    for (const Access& held : accesses()) {
        for (const Access& other : accesses()) {
            if (other.code == held.code) {
                continue;
            }
            SCOPED_TRACE("holding " + std::to_string(held.code) + ", using " +
                         std::to_string(other.code));
            const auto bag = createBag();
            ASSERT_EQ(held.set(bag.get(), 9), 0);
            // Clearing the marks first lets the last check show that refused calls mark nothing:
            // EnumModifiedTags answers kS_FALSE for an empty set.
            ASSERT_EQ(bag->ClearModified(), 0);
            EXPECT_EQ(other.set(bag.get(), 9), kOtherType);
            EXPECT_EQ(other.get(bag.get(), 9), kOtherType);
            // The held value still reads back and GetType still reports the first type after both
            // refused calls.
            EXPECT_EQ(held.get(bag.get(), 9), 0);
            int32_t type = 0;
            EXPECT_EQ(bag->GetType(9, &type), 0);
            EXPECT_EQ(type, held.code);
            EXPECT_EQ(bag->EnumModifiedTags(ComRef<IpqSysEnumPropertyTag>().out()), kS_FALSE);
        }
    }
}

TEST_F(PropertyBag, ChangesTypeOnlyThroughRemove) {
    const auto bag = createBag();
    ASSERT_EQ(bag->SetDouble(4, 1.5), 0);
    EXPECT_EQ(bag->SetInt32(4, 1), kOtherType);
    double value = 0;
    EXPECT_EQ(bag->GetDouble(4, &value), 0);
    EXPECT_EQ(value, 1.5);
    // A tag's type is fixed while it exists; only after Remove can another type be written, and a
    // second Remove answers kAbsent.
    EXPECT_EQ(bag->Remove(4), 0);
    EXPECT_EQ(bag->Remove(4), kAbsent);
    EXPECT_EQ(bag->SetInt32(4, 1), 0);
}

TEST_F(PropertyBag, AnswersAbsentTagsAndWritesOnlyWhereItSays) {
    const auto bag = createBag();
    int32_t flag = 7;
    EXPECT_EQ(bag->GetBool(1, &flag), kAbsent);
    // For an absent tag GetBool clears its output to 0 and GetString nulls its pointer, while
    // GetInt32 and GetType leave theirs untouched.
    EXPECT_EQ(flag, 0);
    // The pointer is aimed at a live variable first so the test can see GetString overwrite it
    // with null.
    wchar_t* text = reinterpret_cast<wchar_t*>(&flag);
    EXPECT_EQ(bag->GetString(1, &text), kAbsent);
    EXPECT_EQ(text, nullptr);
    int32_t number = 7;
    EXPECT_EQ(bag->GetInt32(1, &number), kAbsent);
    EXPECT_EQ(number, 7);
    int32_t type = 7;
    EXPECT_EQ(bag->GetType(1, &type), kAbsent);
    EXPECT_EQ(type, 7);
    EXPECT_EQ(bag->HasTag(1), kS_FALSE);
    // SetModifiedTag marks only tags that exist.
    EXPECT_EQ(bag->SetModifiedTag(1), kAbsent);
    EXPECT_EQ(bag->Reserved(), static_cast<HRESULT>(0x80004001u));

    ASSERT_EQ(bag->SetBool(1, 0), 0);
    EXPECT_EQ(bag->HasTag(1), 0);
    // A type mismatch also leaves the string pointer null.
    EXPECT_EQ(bag->GetString(1, &text), kOtherType);
    EXPECT_EQ(text, nullptr);
}

TEST_F(PropertyBag, EnumeratesTagsAscendingAndNothingWhenEmpty) {
    const auto bag = createBag();
    ComRef<IpqSysEnumPropertyTag> tags;
    // An empty bag answers kS_FALSE and hands out no enumerator; a null out pointer is refused
    // with kPointer.
    EXPECT_EQ(bag->EnumTags(tags.out()), kS_FALSE);
    EXPECT_FALSE(tags);
    EXPECT_EQ(bag->EnumTags(nullptr), kPointer);
    EXPECT_EQ(bag->EnumModifiedTags(nullptr), kPointer);
    for (uint32_t tag : {30u, 10u, 20u}) {
        ASSERT_EQ(bag->SetUInt32(tag, tag), 0);
    }
    ASSERT_EQ(bag->EnumTags(tags.out()), 0);
    ASSERT_EQ(bag->Remove(20), 0);  // the enumerator keeps its own copy
    EXPECT_EQ(sysapihost::readTags(tags.get()), (std::vector<uint32_t>{10, 20, 30}));
    // Removing tag 20 also dropped its modified mark.
    EXPECT_EQ(readModifiedTags(bag.get()), (std::vector<uint32_t>{10, 30}));
}

TEST_F(PropertyBag, ClearsModifiedMarksOneByOne) {
    const auto bag = createBag();
    ASSERT_EQ(bag->SetInt32(5, 1), 0);
    int32_t anyLeft = 7;
    // The out value tells whether any mark is left; clearing the only mark gives 0.
    EXPECT_EQ(bag->ClearModifiedTag(5, &anyLeft), 0);
    EXPECT_EQ(anyLeft, 0);
    anyLeft = 7;
    // Tag 5 is no longer marked, so the call answers kS_FALSE, and a null out pointer is accepted.
    EXPECT_EQ(bag->ClearModifiedTag(5, &anyLeft), kS_FALSE);
    EXPECT_EQ(anyLeft, 0);
    EXPECT_EQ(bag->ClearModifiedTag(5, nullptr), kS_FALSE);

    ASSERT_EQ(bag->SetModifiedTag(5), 0);
    ASSERT_EQ(bag->SetInt32(6, 1), 0);
    // Tags 5 and 6 are both marked, so anyLeft is 1 although tag 99 does not exist; after clearing
    // 6, tag 5 still keeps it at 1.
    EXPECT_EQ(bag->ClearModifiedTag(99, &anyLeft), kAbsent);  // still reports what is left
    EXPECT_EQ(anyLeft, 1);
    EXPECT_EQ(bag->ClearModifiedTag(6, &anyLeft), 0);
    EXPECT_EQ(anyLeft, 1);
    EXPECT_EQ(readModifiedTags(bag.get()), std::vector<uint32_t>{5});

    EXPECT_EQ(bag->ClearModified(), 0);
    // ClearModified answers kS_FALSE once no mark is left; Clear then drops values and marks
    // together.
    EXPECT_EQ(bag->ClearModified(), kS_FALSE);
    ASSERT_EQ(bag->SetInt32(5, 2), 0);
    EXPECT_EQ(bag->Clear(), 0);
    EXPECT_EQ(readBag(bag.get()), BagValues{});
    EXPECT_EQ(readModifiedTags(bag.get()), std::vector<uint32_t>{});
}

TEST_F(PropertyBag, CloneCopiesValuesWithoutMarks) {
    const auto bag = createBag();
    fillEveryType(bag.get());
    ComRef<IpqSysPropertyBag4> clone;
    ASSERT_EQ(bag->Clone(clone.out()), 0);
    ASSERT_NE(clone.get(), bag.get());
    const BagValues values = readBag(bag.get());
    EXPECT_EQ(readBag(clone.get()), values);
    ComRef<IpqSysEnumPropertyTag> modified;
    // The clone starts with no modified marks while the source keeps all seven.
    EXPECT_EQ(clone->EnumModifiedTags(modified.out()), kS_FALSE);
    EXPECT_EQ(readModifiedTags(bag.get()).size(), 7u);

    ASSERT_EQ(clone->SetInt32(2, 99), 0);  // the two bags are apart
    EXPECT_EQ(readBag(bag.get()), values);
    EXPECT_EQ(bag->Clone(nullptr), kPointer);
}

TEST_F(PropertyBag, TimestampFieldsAreLocalAndRoundHalfToEven) {
    struct Case {
        pqSysAttrTimestampUTC stamp;
        std::vector<int32_t> fields;
    };
    // Rounding is half to even on the whole second: k2019 is even, so exactly half stays at second
    // 0, k2019 + 1 is odd, so its half reaches second 2, and anything over half rounds up.
    const Case cases[] = {
        {{0, k2019}, {2019, 1, 1, 0, 0, 0}},
        {{kHalf, k2019}, {2019, 1, 1, 0, 0, 0}},      // even second stays
        {{kHalf, k2019 + 1}, {2019, 1, 1, 0, 0, 2}},  // odd second goes up
        {{kHalf + 1, k2019}, {2019, 1, 1, 0, 0, 1}},
        {{0, k2019 - 1}, {2018, 12, 31, 23, 59, 59}},
        {{0, 0}, {-1, -1, -1, -1, -1, -1}},  // zero: not known
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stamp.seconds) + " + " + std::to_string(c.stamp.fraction));
        const auto bag = createBag();
        ASSERT_EQ(bag->SetTimestamp(1, &c.stamp), 0);
        // Seeded with 7 so every field the call writes shows.
        std::vector<int32_t> fields(6, 7);
        EXPECT_EQ(bag->GetTimestampFields(1, &fields[0], &fields[1], &fields[2], &fields[3],
                                          &fields[4], &fields[5]),
                  0);
        EXPECT_EQ(fields, c.fields);
    }

    const auto bag = createBag();
    ASSERT_EQ(bag->SetInt32(2, 1), 0);
    for (uint32_t tag : {2u, 3u}) {
        std::vector<int32_t> fields(6, 7);
        EXPECT_EQ(bag->GetTimestampFields(tag, &fields[0], &fields[1], &fields[2], &fields[3],
                                          &fields[4], &fields[5]),
                  tag == 2 ? kOtherType : kAbsent);
        // On a type mismatch or an absent tag the call still writes -1 into all six fields, as for
        // a zero stamp.
        EXPECT_EQ(fields, std::vector<int32_t>(6, -1));
    }
}

TEST_F(PropertyBag, KeptLocksNest) {
    const auto bag = createBag();
    // Unlock without a held Lock answers kFail; two Locks need two Unlocks before a third fails
    // again.
    EXPECT_EQ(bag->Unlock(), kFail);
    EXPECT_EQ(bag->Lock(), 0);
    EXPECT_EQ(bag->Lock(), 0);
    EXPECT_EQ(bag->SetInt32(1, 1), 0);  // the holder's own calls go on
    EXPECT_EQ(bag->Unlock(), 0);
    EXPECT_EQ(bag->Unlock(), 0);
    EXPECT_EQ(bag->Unlock(), kFail);
}

TEST_F(PropertyBag, AnswersItsFourIdentifiersWithOnePointer) {
    const auto bag = createBag();
    for (const _GUID* iid : {&sysapix::kIID_IpqSysPropertyBag, &sysapix::kIID_IpqSysPropertyBag2,
                             &sysapix::kIID_IpqSysPropertyBag3, &sysapix::kIID_IpqSysPropertyBag4,
                             &kzcom::kIID_IUnknown}) {
        // Every listed identifier yields the same address as the bag itself.
        EXPECT_EQ(sysapihost::query<IUnknown>(bag.get(), *iid).get(),
                  static_cast<IUnknown*>(bag.get()));
    }
    HRESULT result = 0;
    // An identifier the bag does not implement yields a null reference, with the refusal code
    // written into result.
    EXPECT_FALSE(sysapihost::query<IUnknown>(bag.get(), sysapix::kIID_IpqSysEnumPropertyTag,
                                             &result));
    EXPECT_EQ(result, static_cast<HRESULT>(0x80004002u));
}

// The answer of the operation at `slot` of the object's primary table, called as the other side
// of the binary boundary calls it.
HRESULT callNoArgumentSlot(IUnknown* object, size_t slot) {
    // Reads the table pointer from the object's first word and the function pointer at slot, then
    // calls it with the object as its only argument, bypassing the C++ interface declarations.
    void** table = nullptr;
    std::memcpy(&table, static_cast<const void*>(object), sizeof(table));
    HRESULT (*operation)(IUnknown*) = nullptr;
    std::memcpy(&operation, &table[slot], sizeof(operation));
    return operation(object);
}

TEST_F(PropertyBag, TablesEndWithTheDestructorsAndAnOperationAnsweringZero) {
    const auto bag = createBag();
    ASSERT_EQ(bag->SetInt32(1, 1), 0);
    ComRef<IpqSysEnumPropertyTag> tags;
    ASSERT_EQ(bag->EnumTags(tags.out()), 0);
    // Slots 31 and 32 hold the two destructors, so slot 33 is the extra operation; the enumerator
    // follows the same pattern after Clone.
    EXPECT_EQ(callNoArgumentSlot(bag.get(), 31 + 2), 0);  // after SetModifiedTag at 30
    EXPECT_EQ(callNoArgumentSlot(tags.get(), 7 + 2), 0);  // after Clone at 6
}

TEST_F(PropertyBag, CopiesARicherHostBagExactly) {
    const auto host = sysapihost::createHostBag();
    fillEveryType(host.get());
    // Unmarking tag 3 on the host lets the test check that CopyFrom carries the modified set and
    // not just the values.
    ASSERT_EQ(host->ClearModifiedTag(3, nullptr), 0);
    ComRef<CKZComObject<CpqDynamicPropertyBag>> bag;
    ASSERT_EQ(CKZComObject<CpqDynamicPropertyBag>::CreateInstance(bag.out()), 0);
    bag->AddRef();
    ASSERT_EQ(bag->SetInt32(100, 1), 0);  // gone with the copy

    // After the copy both values and marks match the host's exactly.
    ASSERT_EQ(bag->CopyFrom(host.get()), 0);
    EXPECT_EQ(readBag(bag.get()), readBag(host.get()));
    EXPECT_EQ(readModifiedTags(bag.get()), readModifiedTags(host.get()));
    EXPECT_EQ(bag->CopyFrom(nullptr), kPointer);
}

TEST_F(PropertyBag, CopiesAnOlderHostBagThroughCalendarFields) {
    // A host bag answering only the first interface identifier, so the copy goes through calendar
    // fields instead of reading stamps whole.
    const auto host = sysapihost::createHostBag(sysapix::kIID_IpqSysPropertyBag);
    fillEveryType(host.get());  // its time stamp has a half second
    const pqSysAttrTimestampUTC zero{};
    // A zero stamp reads as all -1 fields and comes back as zero, so tag 8 matches the host
    // unchanged.
    ASSERT_EQ(host->SetTimestamp(8, &zero), 0);
    ComRef<CKZComObject<CpqDynamicPropertyBag>> bag;
    ASSERT_EQ(CKZComObject<CpqDynamicPropertyBag>::CreateInstance(bag.out()), 0);
    bag->AddRef();

    ASSERT_EQ(bag->CopyFrom(host.get()), 0);
    BagValues expected = readBag(host.get());
    expected[7] = pqSysAttrTimestampUTC{0, k2019};  // whole seconds, rounded to even
    EXPECT_EQ(readBag(bag.get()), expected);
    // Copying from the older bag leaves no modified marks at all.
    EXPECT_EQ(readModifiedTags(bag.get()), std::vector<uint32_t>{});
}

TEST_F(PropertyBag, HandsOutStringsTheServiceFrees) {
    const auto bag = createBag();
    ASSERT_EQ(bag->SetString(1, L"first"), 0);
    ASSERT_EQ(bag->SetString(1, L"second, longer"), 0);  // the old block goes
    wchar_t* text = nullptr;
    ASSERT_EQ(bag->GetString(1, &text), 0);
    // takeServiceString converts the text and releases the block the bag handed out.
    EXPECT_EQ(sysapihost::takeServiceString(text), "second, longer");
    ASSERT_EQ(bag->SetString(1, L""), 0);
    ASSERT_EQ(bag->GetString(1, &text), 0);
    EXPECT_EQ(sysapihost::takeServiceString(text), "");
}

}  // namespace
