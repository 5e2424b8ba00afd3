/*
 * Checks the COM-style object support: reference counting and interface lookup of CKZComObject
 * over a class with two interfaces, counting again inside FinalRelease during destruction, parsing
 * of braced GUID text, the length-carrying wide string CkzBStr, and the owner rule of the
 * recursive critical section CkzCS. A global counter, reset at the start of each object test,
 * records destructor runs so the tests can see exactly which Release frees an object. The
 * interface structs have protected destructors, so objects cannot be deleted through an interface
 * pointer and are freed through Release.
 */
#include <gtest/gtest.h>

#include <thread>

#include "kzcom/CkzBStr.h"
#include "kzcom/CkzCS.h"
#include "kzcom/ComObject.h"

namespace {

// kIID_First and kIID_Second differ only in their last byte, so the map lookup must compare the
// whole GUID. kIID_Missing is in no map.
constexpr _GUID kIID_First = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr _GUID kIID_Second = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 9}};
constexpr _GUID kIID_Missing = {0x99999999, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};

struct IFirst : IUnknown {
    virtual int first() = 0;

protected:
    ~IFirst() = default;
};
struct ISecond : IUnknown {
    virtual int second() = 0;

protected:
    ~ISecond() = default;
};

// Counts destructor runs across both object classes.
int destroyed = 0;

// Two interface bases give the object two IUnknown subobjects. The map decides which one
// QueryInterface returns for each IID.
class TwoFaced : public IFirst,
                 public ISecond,
                 public virtual CKZComObjectRootEx<CKZComMultiThreadModelNoCS> {
public:
    KZ_COM_MAP_BEGIN(TwoFaced)
    KZ_COM_INTERFACE_ENTRY_IID(kIID_First, IFirst)
    KZ_COM_INTERFACE_ENTRY_IID(kIID_Second, ISecond)
    KZ_COM_MAP_END()

    int first() override { return 1; }
    int second() override { return 2; }
    ~TwoFaced() { ++destroyed; }
};

TEST(ComObject, CountsAndInterfacesShareOneObject) {
    destroyed = 0;
    // create() returns with one reference already held, so AddRef gives 2 and Release brings it
    // back to 1.
    auto* object = CKZComObject<TwoFaced>::create();
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);

    void* second = nullptr;
    // Each successful lookup adds a reference, which the releases below count down.
    ASSERT_EQ(object->QueryInterface(kIID_Second, &second), 0);
    EXPECT_EQ(static_cast<ISecond*>(second)->second(), 2);
    void* unknownFromSecond = nullptr;
    ASSERT_EQ(static_cast<ISecond*>(second)->QueryInterface(kzcom::kIID_IUnknown,
                                                             &unknownFromSecond),
              0);
    void* unknownFromFirst = nullptr;
    ASSERT_EQ(object->QueryInterface(kzcom::kIID_IUnknown, &unknownFromFirst), 0);
    // IUnknown reached from either interface is the same pointer, the IFirst subobject, so
    // identity comparisons hold.
    EXPECT_EQ(unknownFromFirst, unknownFromSecond);
    EXPECT_EQ(unknownFromFirst, static_cast<IFirst*>(object));

    // missing starts non-null, pointing at itself, so the test can see that a failed lookup clears
    // the out pointer.
    void* missing = &missing;
    EXPECT_EQ(object->QueryInterface(kIID_Missing, &missing), kzcom::kE_NOINTERFACE);
    EXPECT_EQ(missing, nullptr);

    // Three lookups raised the count from 1 to 4, so these releases return 3, 2 and 1. Only the
    // object's own final Release reaches 0 and runs the destructor.
    EXPECT_EQ(static_cast<IUnknown*>(unknownFromFirst)->Release(), 3u);
    EXPECT_EQ(static_cast<IUnknown*>(unknownFromSecond)->Release(), 2u);
    EXPECT_EQ(static_cast<ISecond*>(second)->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

// Counts itself up and down again while it is being destroyed.
class SelfCounting : public IFirst, public CKZComObjectRootEx<CKZComMultiThreadModelNoCS> {
public:
    KZ_COM_MAP_BEGIN(SelfCounting)
    KZ_COM_INTERFACE_ENTRY_IID(kIID_First, IFirst)
    KZ_COM_MAP_END()

    int first() override { return 1; }
    // Runs while the object is being destroyed; its AddRef and Release results are stored for the
    // test to check.
    void FinalRelease() {
        counts[0] = AddRef();
        counts[1] = Release();
    }
    ~SelfCounting() { ++destroyed; }

    static uint32_t counts[2];
};
uint32_t SelfCounting::counts[2] = {};

TEST(ComObject, CountingDuringDestructionStartsNoSecondOne) {
    destroyed = 0;
    CKZComObject<SelfCounting>* object = nullptr;
    // Unlike create(), CreateInstance hands out the object with no reference held.
    ASSERT_EQ(CKZComObject<SelfCounting>::CreateInstance(&object), 0);
    EXPECT_EQ(object->AddRef(), 1u);  // created with none
    EXPECT_EQ(object->Release(), 0u);
    // Inside FinalRelease the counts are 2 and then 1, not 1 and then 0, so the nested Release
    // never reaches zero and the destructor runs exactly once.
    EXPECT_EQ(SelfCounting::counts[0], 2u);
    EXPECT_EQ(SelfCounting::counts[1], 1u);
    EXPECT_EQ(destroyed, 1);
}

TEST(ComObject, GuidFromStringTakesOnlyTheBracedForm) {
    const _GUID expected = {0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    _GUID guid{};
    // Hex digits are accepted in either case; both spellings give the same GUID.
    EXPECT_EQ(GuidFromString(L"{01234567-89AB-CDEF-0123-456789ABCDEF}", &guid), 0);
    EXPECT_EQ(guid, expected);
    EXPECT_EQ(GuidFromString(L"{01234567-89ab-cdef-0123-456789abcdef}", &guid), 0);
    EXPECT_EQ(guid, expected);
    // Missing braces, a non-hex 'G' and a null string must all fail.
    for (const wchar_t* bad : {L"01234567-89AB-CDEF-0123-456789ABCDEF",
                               L"{01234567-89AB-CDEF-0123-456789ABCDEG}", static_cast<const wchar_t*>(nullptr)}) {
        // guid is preset to a non-zero value so the test can see that a failed parse clears it.
        guid = expected;
        EXPECT_EQ(GuidFromString(bad, &guid), 1);
        EXPECT_EQ(guid, _GUID{});
    }
}

TEST(ComObject, BStrBlocksCarryTheirLength) {
    CkzBStr empty;
    EXPECT_EQ(empty.Length(), 0u);
    // Copying an empty string copies the null pointer; no block is allocated.
    CkzBStr copyOfEmpty(empty);
    EXPECT_EQ(copyOfEmpty.get(), nullptr);

    // The const_cast only satisfies the constructor's parameter type. The length counts wide
    // characters, so é counts as one.
    CkzBStr text(const_cast<wchar_t*>(L"ab\u00e9"));
    EXPECT_EQ(text.Length(), 3u);
    CkzBStr copy(text);
    // A copy gets its own block rather than sharing the source's.
    EXPECT_NE(copy.get(), text.get());
    EXPECT_STREQ(copy.get(), L"ab\u00e9");
    // Detach hands the block to the caller, who frees it with kzBStrFree. The length stays stored
    // with the block, where kzBStrLength reads it.
    wchar_t* raw = copy.Detach();
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(kzBStrLength(raw), 3u);
    kzBStrFree(raw);
}

TEST(ComObject, OnlyTheOwnerReleasesTheCriticalSection) {
    Murvel::CkzCS section;
    EXPECT_TRUE(section.Lock(0));
    EXPECT_TRUE(section.Lock(0));  // recursive
    int strangerResult = 0;
    // An Unlock from a thread that does not own the section must fail and must not release it.
    std::thread stranger([&] { strangerResult = section.Unlock(); });
    stranger.join();
    EXPECT_NE(strangerResult, 0);
    // A lock taken twice needs two unlocks from the owner.
    EXPECT_EQ(section.Unlock(), 0);
    EXPECT_EQ(section.Unlock(), 0);
    bool taken = false;
    std::thread other([&] {
        taken = section.Lock(0);
        section.Unlock();
    });
    other.join();
    // A zero-timeout Lock succeeds in another thread only if the recursion count really reached
    // zero.
    EXPECT_TRUE(taken);
}

}  // namespace
