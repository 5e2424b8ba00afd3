// The enumerators the plug-in hands to the service, read as the service reads them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "sysapihost/BagReader.h"
#include "sysapihost/ComRef.h"
#include "sysapihost/ServiceString.h"
#include "sysapix/InterfaceIds.h"
#include "sysapix/enum/CpqSysEnumItemNamesSTL.h"
#include "sysapix/enum/CpqSysEnumPropertyTagsSTL.h"

namespace {

using sysapihost::ComRef;
// What Next and Skip return here when they run out before the requested count.
constexpr HRESULT kS_FALSE = 1;

// The list's ownership moves into the enumerator, and 0 is the success result; the returned
// reference keeps the enumerator alive.
ComRef<IpqSysEnumStringList> nameEnumerator(std::initializer_list<const wchar_t*> names) {
    auto list = std::make_unique<sysapix::NameList>();
    for (const wchar_t* name : names) {
        list->emplace_back(name);
    }
    ComRef<IpqSysEnumStringList> enumerator;
    EXPECT_EQ(sysapix::createNameEnumerator(std::move(list), enumerator.out()), 0);
    return enumerator;
}

// The set is copied into a const container owned by the enumerator; reads come out in ascending
// order, so {30, 10, 20} yields 10, 20, 30.
ComRef<IpqSysEnumPropertyTag> tagEnumerator(sysapix::TagSet tags) {
    ComRef<IpqSysEnumPropertyTag> enumerator;
    EXPECT_EQ(sysapix::createTagEnumerator(std::make_unique<const sysapix::TagSet>(tags),
                                           enumerator.out()),
              0);
    return enumerator;
}

// The next tag, or none at the end.
std::vector<uint32_t> nextTag(IpqSysEnumPropertyTag* tags) {
    uint32_t tag = 0;
    uint32_t fetched = 0;
    // Any result other than 0, such as kS_FALSE at the end, yields an empty vector, so "no more
    // tags" compares as {}.
    return tags->Next(1, &tag, &fetched) == 0 ? std::vector<uint32_t>{tag}
                                              : std::vector<uint32_t>{};
}

TEST(Enumerator, NextHandsOutNewStringsUntilTheEnd) {
    const auto names = nameEnumerator({L"PXI1Slot2", L"sim \u00e9"});
    wchar_t* out[3] = {};
    // Starts at 99 so a count that is never written shows.
    uint32_t fetched = 99;
    // Three were asked for and two remained, so the call reports a short read and sets the count
    // to 2.
    EXPECT_EQ(names->Next(3, out, &fetched), kS_FALSE);
    ASSERT_EQ(fetched, 2u);
    // The service frees them from the start of their block.
    EXPECT_EQ(sysapihost::takeServiceString(out[0]), "PXI1Slot2");
    // The wide name comes back as its UTF-8 bytes.
    EXPECT_EQ(sysapihost::takeServiceString(out[1]), "sim \xC3\xA9");

    fetched = 99;
    // At the end the call still writes the count, as 0.
    EXPECT_EQ(names->Next(1, out, &fetched), kS_FALSE);
    EXPECT_EQ(fetched, 0u);
}

TEST(Enumerator, NextNeedsACountWhereItCanHandOutMoreThanOne) {
    const auto names = nameEnumerator({L"a", L"b", L"c"});
    wchar_t* out[2] = {};
    // Asking for more than one without a place for the count is refused, and so is a null output
    // array.
    EXPECT_EQ(names->Next(2, out, nullptr), static_cast<HRESULT>(0x80004003u));
    EXPECT_EQ(names->Next(1, nullptr, nullptr), static_cast<HRESULT>(0x80004003u));
    uint32_t fetched = 99;
    // A count of zero succeeds, hands out nothing and consumes nothing.
    EXPECT_EQ(names->Next(0, out, &fetched), 0);
    EXPECT_EQ(fetched, 0u);
    ASSERT_EQ(names->Next(1, out, nullptr), 0);  // nothing was consumed before
    EXPECT_EQ(sysapihost::takeServiceString(out[0]), "a");
    // Exactly two remained, so asking for two is a full read and returns 0 instead of kS_FALSE.
    EXPECT_EQ(names->Next(2, out, &fetched), 0);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(sysapihost::takeServiceString(out[0]), "b");
    EXPECT_EQ(sysapihost::takeServiceString(out[1]), "c");
}

TEST(Enumerator, SkipStopsAtTheEnd) {
    struct Case {
        uint32_t readFirst;  // tags read before the skip
        uint32_t count;
        HRESULT result;
        std::vector<uint32_t> next;  // what Next gives afterwards
    };
    // The tags read in order 10, 20, 30. Skipping 2 after reading two passes the end and reports
    // kS_FALSE, while skipping 1 after reading two lands exactly on the end and returns 0;
    // skipping 1 after reading one passes 20, so 30 comes next.
    const Case cases[] = {
        {2, 2, kS_FALSE, {}},                 // from the last of three
        {1, 1, 0, {30}},      {2, 1, 0, {}},  // exactly onto the end
        {0, 0, 0, {10}},      {3, 1, kS_FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("read " + std::to_string(c.readFirst) + ", skip " + std::to_string(c.count));
        // A fresh enumerator for each case, so earlier cases do not move the starting position.
        const auto tags = tagEnumerator({30, 10, 20});
        for (uint32_t i = 0; i < c.readFirst; ++i) {
            nextTag(tags.get());
        }
        EXPECT_EQ(tags->Skip(c.count), c.result);
        EXPECT_EQ(nextTag(tags.get()), c.next);
    }
}

TEST(Enumerator, ResetStartsAgainAtTheSmallestTag) {
    const auto tags = tagEnumerator({30, 10, 20});
    EXPECT_EQ(sysapihost::readTags(tags.get()), (std::vector<uint32_t>{10, 20, 30}));
    EXPECT_EQ(tags->Reset(), 0);
    // After a full read and a reset, the same ascending sequence comes again.
    EXPECT_EQ(sysapihost::readTags(tags.get()), (std::vector<uint32_t>{10, 20, 30}));
}

TEST(Enumerator, CloneStartsWhereItsSourceStandsAndMovesAlone) {
    auto tags = tagEnumerator({1, 2, 3});
    nextTag(tags.get());
    ComRef<IpqSysEnumPropertyTag> clone;
    ASSERT_EQ(tags->Clone(clone.out()), 0);
    // The clone begins after the 1 that its source already read, and reading the clone does not
    // move the source, which still gives 2.
    EXPECT_EQ(nextTag(clone.get()), std::vector<uint32_t>{2});
    EXPECT_EQ(nextTag(clone.get()), std::vector<uint32_t>{3});
    EXPECT_EQ(nextTag(tags.get()), std::vector<uint32_t>{2});

    // A null output is refused with the same result as a null output array in Next.
    EXPECT_EQ(tags->Clone(nullptr), static_cast<HRESULT>(0x80004003u));
}

TEST(Enumerator, ClonesOutliveTheirCreator) {
    auto names = nameEnumerator({L"first", L"second"});
    ComRef<IpqSysEnumStringList> clone;
    ASSERT_EQ(names->Clone(clone.out()), 0);
    ComRef<IpqSysEnumStringList> cloneOfClone;
    ASSERT_EQ(clone->Clone(cloneOfClone.out()), 0);
    names.reset();  // the container goes only with the last of them
    EXPECT_EQ(sysapihost::readNames(clone.get()), (std::vector<std::string>{"first", "second"}));
    clone.reset();
    EXPECT_EQ(sysapihost::readNames(cloneOfClone.get()),
              (std::vector<std::string>{"first", "second"}));
    // Reset rewinds the last surviving clone to the start, so both names come back again.
    EXPECT_EQ(cloneOfClone->Reset(), 0);
    EXPECT_EQ(sysapihost::readNames(cloneOfClone.get()).size(), 2u);
}

TEST(Enumerator, AnswersItsInterfaceAndIUnknownWithOnePointer) {
    const auto tags = tagEnumerator({7});
    ComRef<IpqSysEnumPropertyTag> clone;
    ASSERT_EQ(tags->Clone(clone.out()), 0);
    for (IpqSysEnumPropertyTag* enumerator : {tags.get(), clone.get()}) {
        const auto same = sysapihost::query<IpqSysEnumPropertyTag>(
            enumerator, sysapix::kIID_IpqSysEnumPropertyTag);
        // Asking for its own interface returns the very same pointer, for the original and the
        // clone alike.
        EXPECT_EQ(same.get(), enumerator);
        EXPECT_EQ(sysapihost::identity(enumerator).get(), enumerator);
        HRESULT result = 0;
        // Asking for the other enumerator interface fails, leaves the result empty and reports the
        // failure code through `result`.
        EXPECT_FALSE(
            sysapihost::query<IUnknown>(enumerator, sysapix::kIID_IpqSysEnumStringList, &result));
        EXPECT_EQ(result, static_cast<HRESULT>(0x80004002u));
    }
}

}  // namespace

namespace {

// A name that has no wide form is a failure of the call, not a shortage of memory.
TEST(NameEnumeratorTest, ANameThatIsNotUtf8FailsWithoutClaimingMemoryRanOut) {
    // The second name is not valid UTF-8, so converting it fails; the call returns a general
    // failure code and leaves the output empty.
    ComRef<IpqSysEnumStringList> enumerator;
    EXPECT_EQ(sysapix::createNameEnumerator({std::string("Bench"), std::string("tok\xc3"
                                                                               "(en")},
                                            enumerator.out()),
              static_cast<HRESULT>(0x80004005u));
    EXPECT_FALSE(enumerator);
}

}  // namespace
