// The handle through which providers read and write bags: typed calls, failures as exceptions.
#include <gtest/gtest.h>

#include <string>

#include "sysapihost/ComRef.h"
#include "sysapihost/HostBag.h"
#include "sysapix/propbag/CpqDynamicPropertyBag.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace {

using sysapihost::ComRef;
using sysapix::HResultException;
using sysapix::PropertyBagHandle;

// A fixed identifier whose bytes only have to survive a write and a read unchanged.
constexpr _GUID kSomeGuid = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};

// The code and details of what `body` raised.
template <class Expected, class Body>
std::pair<uint32_t, std::string> raised(Body body) {
    // Only exceptions of type Expected are caught here; any other type propagates out and fails
    // the test on its own.
    try {
        body();
    } catch (const Expected& error) {
        // Returning code and details as one pair lets each test compare both with a single
        // equality against std::make_pair.
        return {static_cast<uint32_t>(error.hresult()), error.details()};
    }
    // When body returns normally the test is marked failed and an empty pair comes back, which
    // matches no expected pair.
    ADD_FAILURE() << "nothing raised";
    return {};
}

// Builds the JSON details text the handle attaches to what it raises: the handle's source file,
// the given line and a fixed component name.
std::string detailsAt(int line) {
    return std::string(R"({"file":")") + sysapix::kPropertyBagHandleFile + R"(","line":)" +
           std::to_string(line) + R"(,"component":"kzswitch_sae"})";
}

ComRef<IpqSysPropertyBag4> createBag() {
    ComRef<IpqSysPropertyBag4> bag;
    EXPECT_EQ(CpqDynamicPropertyBag::create(bag.out()), 0);
    return bag;
}

// Reads the current reference count without changing it: AddRef raises it by one, and Release,
// which returns the new count, brings it back.
uint32_t countOf(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

TEST(PropertyBagHandle, RefusesANullBagAndCountsItsReference) {
    EXPECT_EQ(raised<sysapix::UnexpectedException>([] { PropertyBagHandle handle(nullptr); }),
              std::make_pair(0x8000FFFFu, detailsAt(39)));
    const auto bag = createBag();
    {
        PropertyBagHandle handle(bag.get());
        // The handle took a reference of its own on top of the one bag holds, and the copy takes
        // another; both go back when the scope ends.
        EXPECT_EQ(countOf(bag.get()), 2u);
        PropertyBagHandle copy(handle);
        EXPECT_EQ(countOf(bag.get()), 3u);
    }
    EXPECT_EQ(countOf(bag.get()), 1u);
}

TEST(PropertyBagHandle, TagsStayWithinTheirProperty) {
    const auto bag = createBag();
    const PropertyBagHandle handle(bag.get());
    using Single = sysapix::ValueProperty<0x1065000>;
    using List = sysapix::ListProperty<0x1065000>;
    // A value property's tag is its base, and a list property adds its index: 0x1065000 + 0xFFE
    // gives 0x1065FFE.
    EXPECT_EQ(handle.tag<Single>(), 0x1065000u);
    EXPECT_EQ(handle.tag<List>(0xFFE), 0x1065FFEu);
    // Both lambdas step outside their property: index 1 on a value property, and 0xFFF, one past
    // the last list index shown to work, so each raises FailException.
    for (auto tagOutside : {+[](const PropertyBagHandle& h) { return h.tag<Single>(1); },
                            +[](const PropertyBagHandle& h) { return h.tag<List>(0xFFF); }}) {
        EXPECT_EQ(raised<sysapix::FailException>([&] { tagOutside(handle); }),
                  std::make_pair(0x80004005u, detailsAt(306)));
    }
}

TEST(PropertyBagHandle, WritesAndReadsEveryType) {
    const auto bag = createBag();
    const PropertyBagHandle handle(bag.get());
    const pqSysAttrTimestampUTC stamp = {5, 3629145600};
    handle.set(1, true);
    handle.set(2, int32_t{-2});
    handle.set(3, uint32_t{3});
    handle.set(4, 4.5);
    handle.set(5, kSomeGuid);
    handle.set(6, std::string("caf\xC3\xA9"));
    handle.set(7, stamp);
    handle.set(8, "literal");

    EXPECT_TRUE(handle.get<bool>(1));
    EXPECT_EQ(handle.get<int32_t>(2), -2);
    EXPECT_EQ(handle.get<uint32_t>(3), 3u);
    EXPECT_EQ(handle.get<double>(4), 4.5);
    EXPECT_EQ(handle.get<_GUID>(5), kSomeGuid);
    EXPECT_EQ(handle.get<std::string>(6), "caf\xC3\xA9");
    EXPECT_EQ(handle.get<pqSysAttrTimestampUTC>(7), stamp);
    EXPECT_EQ(handle.get<std::string>(8), "literal");
    // The handle took UTF-8; reading the bag directly shows the wide form was stored, and
    // kzBStrFree releases the block GetString handed out.
    wchar_t* wide = nullptr;
    ASSERT_EQ(bag->GetString(6, &wide), 0);
    EXPECT_STREQ(wide, L"caf\u00e9");
    kzBStrFree(wide);

    handle.remove(8);
    // After remove, HasTag answers 1 rather than 0, so the tag is gone.
    EXPECT_EQ(bag->HasTag(8), 1);
}

TEST(PropertyBagHandle, RaisesTheBagsFailures) {
    const auto bag = createBag();
    const PropertyBagHandle handle(bag.get());
    handle.set(1, 1.0);
    const uint32_t kAbsent = 0x80040371u;
    const uint32_t kOtherType = 0x80040370u;
    EXPECT_EQ(raised<HResultException>([&] { handle.get<std::string>(2); }),
              std::make_pair(kAbsent, detailsAt(298)));
    EXPECT_EQ(raised<HResultException>([&] { handle.get<int32_t>(1); }),
              std::make_pair(kOtherType, detailsAt(298)));
    EXPECT_EQ(raised<HResultException>([&] { handle.set(1, std::string("x")); }),
              std::make_pair(kOtherType, detailsAt(285)));
    EXPECT_EQ(raised<HResultException>([&] { handle.remove(2); }),
              std::make_pair(kAbsent, detailsAt(188)));
    // The refused string write left the double under tag 1 as it was.
    EXPECT_EQ(handle.get<double>(1), 1.0);
}

TEST(PropertyBagHandle, ReadsAHostBagsNullStringAsEmpty) {
    const auto host = sysapihost::createHostBag();
    // A host bag can hold a null string; the handle hands it back as an empty std::string.
    ASSERT_EQ(host->SetString(1, nullptr), 0);
    const PropertyBagHandle handle(host.get());
    EXPECT_EQ(handle.get<std::string>(1), "");
}

}  // namespace
