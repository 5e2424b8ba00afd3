/*
 * Checks kzhtl's string in two flavours that differ only in their status type, vold with
 * nKZVOLDS100::tStatus and err with kzerr::Status, through a typed suite that runs once per
 * flavour. Operations take the status, return false on failure and record the error there. A
 * status that already holds an error turns every operation into a no-op. Parameterised suites pin
 * the capacity rule, at least 127 with a growth step of one half, and erase's clamping of its
 * range. The last tests check the file and line each allocator records on failure.
 */
#include "kzhtl/BasicString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "kzhtl/err/Allocator.h"
#include "kzhtl/vold/Allocator.h"

namespace {

// Hides a size from the optimiser, which would otherwise warn about the copies that the
// failing allocation never lets run.
uint64_t opaque(uint64_t size) {
    // The volatile read cannot be folded to a constant, so the compiler cannot see the size at the
    // call site.
    volatile uint64_t hidden = size;
    return hidden;
}

// The error record of each flavour, released at scope end.
struct VoldFlavour {
    using String = kzhtl::vold::String;
    // A negative code set by fail() makes every later operation on this status a no-op.
    nKZVOLDS100::tStatus status;
    int64_t code() const { return status.code; }
    void fail() { status.set(-5, "kzhx6", "earlier.cpp", 1); }
};

struct ErrFlavour {
    using String = kzhtl::err::String;
    kzerr::Status status;
    // Not copyable, because the destructor releases the status exactly once.
    ErrFlavour() = default;
    ErrFlavour(const ErrFlavour&) = delete;
    ErrFlavour& operator=(const ErrFlavour&) = delete;
    ~ErrFlavour() { status.release(); }
    int64_t code() const { return status.code; }
    void fail() { status.setCode(-5); }
};

// Cycling through a to z makes a copy taken from a wrong offset differ from the expected text.
std::string repeated(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

template <class Flavour>
class BasicStringTest : public testing::Test {
protected:
    using String = typename Flavour::String;
    Flavour flavour;
};

using Flavours = testing::Types<VoldFlavour, ErrFlavour>;
TYPED_TEST_SUITE(BasicStringTest, Flavours);

TYPED_TEST(BasicStringTest, StartsWithoutBlock) {
    const typename TestFixture::String text;
    EXPECT_EQ(text.data(), nullptr);
    EXPECT_STREQ(text.c_str(), "");
    EXPECT_EQ(text.capacity(), 0u);
}

TYPED_TEST(BasicStringTest, ConstructionReservesAtLeast127) {
    const typename TestFixture::String small("abc", this->flavour.status);
    EXPECT_STREQ(small.c_str(), "abc");
    // Construction allocates at least 127 characters of room, or exactly the text's length when
    // that is larger.
    EXPECT_EQ(small.capacity(), 127u);
    const std::string long_text = repeated(200);
    const typename TestFixture::String large(long_text.c_str(), this->flavour.status);
    EXPECT_EQ(large.c_str(), long_text);
    EXPECT_EQ(large.capacity(), 200u);
    const typename TestFixture::String empty("", this->flavour.status);
    // Even empty text allocates a block, unlike the default constructor, which leaves data() null.
    EXPECT_NE(empty.data(), nullptr);
    EXPECT_EQ(empty.capacity(), 127u);
    EXPECT_EQ(this->flavour.code(), 0);
}

struct ReserveCase {
    uint64_t first;   // reserve on a fresh string
    uint64_t second;  // reserve after that
    uint64_t expected;
};

class ReserveGrowthTest : public testing::TestWithParam<ReserveCase> {};

TEST_P(ReserveGrowthTest, GrowsByTheRule) {
    nKZVOLDS100::tStatus status;
    kzhtl::vold::String text;
    ASSERT_TRUE(text.reserve(GetParam().first, status));
    const char* block = text.data();
    ASSERT_TRUE(text.reserve(GetParam().second, status));
    EXPECT_EQ(text.capacity(), GetParam().expected);
    // When the second reserve fits in the room the first one gave, the block pointer must not
    // change.
    if (GetParam().expected == GetParam().first || GetParam().expected == 127) {
        EXPECT_EQ(text.data(), block);  // no reallocation when the room is there
    }
}

// Worked examples: 0 or 1 rounds up to 127. Going from 200 to 201 grows by half to 300. Going from
// 127 to 128 grows to 190, since 127 × 1.5 = 190.5 is rounded down. A request of 350, above the
// half step of 300, is taken as it stands.
INSTANTIATE_TEST_SUITE_P(Sizes, ReserveGrowthTest,
                         testing::Values(ReserveCase{0, 0, 127}, ReserveCase{1, 1, 127},
                                         ReserveCase{127, 127, 127}, ReserveCase{128, 128, 128},
                                         ReserveCase{200, 200, 200}, ReserveCase{200, 201, 300},
                                         ReserveCase{200, 350, 350}, ReserveCase{127, 128, 190}));

TYPED_TEST(BasicStringTest, AppendGrowsByHalfAndKeepsText) {
    const std::string first = repeated(200);
    typename TestFixture::String text;
    ASSERT_TRUE(text.reserve(200, this->flavour.status));
    ASSERT_TRUE(text.assign(first.c_str(), this->flavour.status));
    ASSERT_TRUE(text.append("!", this->flavour.status));
    // 201 characters exceed the 200 reserved, so capacity grows by half, to 300.
    EXPECT_EQ(text.capacity(), 300u);
    EXPECT_EQ(text.c_str(), first + "!");
    EXPECT_EQ(text.size(), 201u);
}

TYPED_TEST(BasicStringTest, AppendFromInsideItself) {
    typename TestFixture::String text("abc", this->flavour.status);
    // The source lies inside the string itself; it fits in the existing room, so the block is not
    // moved.
    ASSERT_TRUE(text.append(text.data() + 1, 2, this->flavour.status));
    EXPECT_STREQ(text.c_str(), "abcbc");
    // Now the source block is released by the growth that the append needs.
    const std::string full = repeated(127);
    ASSERT_TRUE(text.assign(full.c_str(), this->flavour.status));
    ASSERT_EQ(text.capacity(), 127u);
    ASSERT_TRUE(text.append(text.data(), text.size(), this->flavour.status));
    EXPECT_EQ(text.c_str(), full + full);
    // The 254 needed beats the half step of 190, so the request wins. The doubled text proves the
    // old block is read before it is released.
    EXPECT_EQ(text.capacity(), 254u);
}

TYPED_TEST(BasicStringTest, AssignInPlaceOrExchanged) {
    typename TestFixture::String text("abcdef", this->flavour.status);
    const char* block = text.data();
    ASSERT_TRUE(text.assign("xyz", this->flavour.status));
    // "xyz" fits in the existing room, so assign reuses the block.
    EXPECT_EQ(text.data(), block);
    EXPECT_STREQ(text.c_str(), "xyz");
    // An assign from within its own text must still give "y".
    ASSERT_TRUE(text.assign(text.data() + 1, 1, this->flavour.status));
    EXPECT_STREQ(text.c_str(), "y");
    const std::string large = repeated(500);
    ASSERT_TRUE(text.assign(large.c_str(), this->flavour.status));
    EXPECT_EQ(text.c_str(), large);
    // 500 exceeds 127 × 1.5, so capacity becomes exactly 500.
    EXPECT_EQ(text.capacity(), 500u);
    ASSERT_TRUE(text.assign("", this->flavour.status));
    EXPECT_STREQ(text.c_str(), "");
    EXPECT_EQ(text.size(), 0u);
    EXPECT_EQ(this->flavour.code(), 0);
}

TYPED_TEST(BasicStringTest, FailedAssignLeavesStringUnchanged) {
    typename TestFixture::String text("keep", this->flavour.status);
    // Fails in the allocation, before the text would be read.
    EXPECT_FALSE(text.assign("x", opaque(UINT64_MAX - 1), this->flavour.status));
    // The failure is recorded and the old text and capacity stay as they were.
    EXPECT_EQ(this->flavour.code(), -52000);
    EXPECT_STREQ(text.c_str(), "keep");
    EXPECT_EQ(text.capacity(), 127u);
}

TYPED_TEST(BasicStringTest, OverflowingSizesFail) {
    typename TestFixture::String reserved;
    EXPECT_FALSE(reserved.reserve(UINT64_MAX, this->flavour.status));
    EXPECT_EQ(this->flavour.code(), -52000);
    // No block is allocated, so data() stays null.
    EXPECT_EQ(reserved.data(), nullptr);
}

TYPED_TEST(BasicStringTest, AppendLengthOverflowFails) {
    typename TestFixture::String text("abc", this->flavour.status);
    // 3 + (2^64 - 3) = 2^64, which wraps to 0 in uint64_t. The append must still fail instead of
    // treating the sum as a small size.
    EXPECT_FALSE(text.append("x", opaque(UINT64_MAX - 2), this->flavour.status));
    EXPECT_EQ(this->flavour.code(), -52000);
    EXPECT_STREQ(text.c_str(), "abc");
}

TYPED_TEST(BasicStringTest, EarlierErrorMakesEveryOperationANoOp) {
    typename TestFixture::String text("abc", this->flavour.status);
    this->flavour.fail();
    const typename TestFixture::String constructed("xyz", this->flavour.status);
    EXPECT_EQ(constructed.data(), nullptr);
    EXPECT_FALSE(text.reserve(1000, this->flavour.status));
    EXPECT_FALSE(text.assign("xyz", this->flavour.status));
    EXPECT_FALSE(text.append("xyz", this->flavour.status));
    EXPECT_STREQ(text.c_str(), "abc");
    EXPECT_EQ(text.capacity(), 127u);
    // The earlier error's -5 is kept; none of the no-ops overwrite it.
    EXPECT_EQ(this->flavour.code(), -5);
}

TYPED_TEST(BasicStringTest, MoveTransfersBlock) {
    typename TestFixture::String source("moved", this->flavour.status);
    typename TestFixture::String target(std::move(source));
    EXPECT_STREQ(target.c_str(), "moved");
    // The moved-from string is left with no block.
    EXPECT_EQ(source.data(), nullptr);  // NOLINT(bugprone-use-after-move)
    typename TestFixture::String other("other", this->flavour.status);
    other = std::move(target);
    EXPECT_STREQ(other.c_str(), "moved");
}

struct EraseCase {
    uint64_t position;
    uint64_t count;
    const char* expected;
};

class BasicStringEraseTest : public testing::TestWithParam<EraseCase> {};

TEST_P(BasicStringEraseTest, RemovesAtMostTheRestAndKeepsTerminator) {
    nKZVOLDS100::tStatus status;
    kzhtl::vold::String text("abcdef", status);
    text.erase(GetParam().position, GetParam().count);
    EXPECT_STREQ(text.c_str(), GetParam().expected);
    EXPECT_EQ(text.size(), std::string(GetParam().expected).size());
}

// A count past the end is clipped to the rest of the string. A position at or past the end erases
// nothing.
INSTANTIATE_TEST_SUITE_P(Ranges, BasicStringEraseTest,
                         testing::Values(EraseCase{0, 2, "cdef"}, EraseCase{2, 100, "ab"},
                                         EraseCase{1, 0, "abcdef"}, EraseCase{0, 6, ""},
                                         EraseCase{5, UINT64_MAX, "abcde"},
                                         EraseCase{6, 1, "abcdef"}, EraseCase{10, 1, "abcdef"}));

TEST(PlatformBasicStringTest, FailuresCarryTheirPlace) {
    struct Case {
        uint64_t size;
        const char* file;
        uint64_t line;
    };
    // The two sizes fail in different places: UINT64_MAX in kzhtl/vold/Allocator, and UINT64_MAX -
    // 1 in kzvold/quarks/memory.
    for (const Case& c : {Case{UINT64_MAX, "kzhtl/vold/Allocator", 32},
                          Case{UINT64_MAX - 1, "kzvold/quarks/memory", 393}}) {
        nKZVOLDS100::tStatus status;
        kzhtl::vold::String text;
        EXPECT_FALSE(text.reserve(c.size, status));
        EXPECT_EQ(status.code, -52000);
        EXPECT_STREQ(status.component, "kzhx6");
        EXPECT_STREQ(status.file, c.file);
        EXPECT_EQ(status.line, c.line);
    }
}

TEST(ErrBasicStringTest, FailuresCarryTheAllocatorLocation) {
    for (const uint64_t size : {UINT64_MAX, UINT64_MAX - 1}) {
        ErrFlavour flavour;
        kzhtl::err::String text;
        // The err allocator reports both sizes from one place, as JSON text.
        EXPECT_FALSE(text.reserve(size, flavour.status));
        EXPECT_EQ(flavour.status.code, -52000);
        EXPECT_STREQ(flavour.status.text(),
                     R"({"error_constant":"kzvolderr_memoryFull","file":"kzhtl/err/Allocator",)"
                     R"("line":32,"component":"kzhx6"})");
    }
}

TEST(ErrBasicStringTest, WarningIsReplacedByMemoryFull) {
    ErrFlavour flavour;
    flavour.status.setCode(4);
    kzhtl::err::String text;
    // A positive code is no bar to the call; the allocation failure replaces it with -52000.
    EXPECT_FALSE(text.reserve(UINT64_MAX, flavour.status));
    EXPECT_EQ(flavour.status.code, -52000);
}

}  // namespace
