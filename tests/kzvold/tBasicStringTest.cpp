/*
 * Checks tBasicString, a string that owns a single block and tracks its size, capacity and an
 * allocation-failure flag. assign copies into the current block when the new text fits; otherwise
 * it allocates a block of exactly the new length. A failed allocation raises the flag and keeps
 * the old text. A move hands the block over and leaves the source with a null data pointer, and
 * erase limits its count to the characters after the position.
 */
#include "kzvold/tBasicString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace {

using nKZVOLD000::tBasicString;

TEST(PlatformContainerStringTest, LongerTextGetsExactBlock) {
    tBasicString text;
    // Only 5 of the 11 characters are taken, and the new block has no spare room: capacity is
    // exactly 5.
    text.assign("hello world", 5);
    EXPECT_STREQ(text.c_str(), "hello");
    EXPECT_EQ(text.size(), 5u);
    EXPECT_EQ(text.capacity(), 5u);
    EXPECT_FALSE(text.allocationFailed());
}

TEST(PlatformContainerStringTest, FittingTextIsCopiedInPlace) {
    tBasicString text;
    text.assign("abcdefgh", 8);
    const char* block = text.data();
    text.assign("xyz", 3);
    // The 3 characters fit the 8-character block, so the address and the capacity of 8 stay.
    EXPECT_EQ(text.data(), block);
    EXPECT_STREQ(text.c_str(), "xyz");
    EXPECT_EQ(text.capacity(), 8u);
    // Source and target overlap here, and the result must still be 'yz'.
    text.assign(text.data() + 1, 2);  // from inside itself
    EXPECT_STREQ(text.c_str(), "yz");
}

TEST(PlatformContainerStringTest, ZeroLengthEmpties) {
    tBasicString text;
    // assign returns the string, which allows chaining; a count of 0 empties it while the capacity
    // of 3 stays.
    text.assign("abc", 3).assign("ignored", 0);
    EXPECT_STREQ(text.c_str(), "");
    EXPECT_EQ(text.size(), 0u);
    EXPECT_EQ(text.capacity(), 3u);
}

TEST(PlatformContainerStringTest, FailedAllocationRaisesFlagAndKeepsText) {
    // Both sizes are beyond any allocation, so the flag rises while the old text and its capacity
    // of 4 stay.
    for (const uint64_t size : {UINT64_MAX, UINT64_MAX - 1}) {
        tBasicString text;
        text.assign("keep", 4);
        text.assign("x", size);  // fails before reading the text
        EXPECT_TRUE(text.allocationFailed()) << size;
        EXPECT_STREQ(text.c_str(), "keep");
        EXPECT_EQ(text.capacity(), 4u);
        text.assign("longer text", 11);
        // The next successful assign clears the flag.
        EXPECT_FALSE(text.allocationFailed());
        EXPECT_STREQ(text.c_str(), "longer text");
    }
}

TEST(PlatformContainerStringTest, MoveTransfersBlock) {
    tBasicString source;
    source.assign("moved", 5);
    tBasicString target(std::move(source));
    EXPECT_STREQ(target.c_str(), "moved");
    EXPECT_EQ(source.data(), nullptr);  // NOLINT(bugprone-use-after-move)
    tBasicString other;
    other.assign("other", 5);
    // Move assignment replaces 'other' with the moved block.
    other = std::move(target);
    EXPECT_STREQ(other.c_str(), "moved");
}

struct EraseCase {
    uint64_t position;
    uint64_t count;
    const char* expected;
};

class PlatformContainerStringEraseTest : public testing::TestWithParam<EraseCase> {};

TEST_P(PlatformContainerStringEraseTest, RemovesAtMostTheRest) {
    tBasicString text;
    text.assign("abcdef", 6);
    // Position 5 with count UINT64_MAX removes only the last character. A position at or past the
    // end, 6 or 10, removes nothing.
    text.erase(GetParam().position, GetParam().count);
    EXPECT_STREQ(text.c_str(), GetParam().expected);
    EXPECT_EQ(text.size(), std::string(GetParam().expected).size());
}

INSTANTIATE_TEST_SUITE_P(Ranges, PlatformContainerStringEraseTest,
                         testing::Values(EraseCase{0, 2, "cdef"}, EraseCase{2, 100, "ab"},
                                         EraseCase{1, 0, "abcdef"}, EraseCase{0, 6, ""},
                                         EraseCase{5, UINT64_MAX, "abcde"},
                                         EraseCase{6, 1, "abcdef"}, EraseCase{10, 1, "abcdef"}));

}  // namespace
