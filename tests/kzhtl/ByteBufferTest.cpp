/*
 * Checks the growable byte buffer's insertion, growth, assignment, reservation, aliasing, failure
 * and move behaviour through its public calls. Each test builds a buffer with filled() and changes
 * it through calls that report into a tStatus. It then compares the bytes through contents() and,
 * where reuse of the memory block matters, compares data() pointers taken before and after.
 * Capacities asserted for insertion follow one growth rule: the largest of eight bytes, the needed
 * size, and the old capacity plus half of it. A status that already holds a failure makes
 * insertFill, insertRange, assign and reserve leave the buffer as it was.
 */
#include "kzhtl/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "kzvold/StatusCodes.h"

namespace kzhtl {
namespace {

using nKZVOLDS100::tStatus;
using Bytes = std::vector<uint8_t>;

// An empty buffer gives an empty vector without forming a range from data(), which a moved-from
// buffer reports as null.
Bytes contents(const ByteBuffer& buffer) {
    return buffer.empty() ? Bytes() : Bytes(buffer.data(), buffer.data() + buffer.size());
}

// Inserting everything at position 0 of a fresh buffer yields exactly these bytes. The status is
// checked, but the buffer is returned either way. Up to eight bytes get the eight-byte minimum
// block, which later tests rely on.
ByteBuffer filled(const Bytes& bytes) {
    ByteBuffer buffer;
    tStatus status;
    buffer.insertRange(0, bytes.data(), bytes.data() + bytes.size(), status);
    EXPECT_EQ(status.code, 0);
    return buffer;
}

// One insertion: the buffer's bytes before, where the range goes in, the range, and the bytes
// expected after.
struct InsertCase {
    const char* name;
    Bytes start;
    uint64_t position;
    Bytes inserted;
    Bytes result;
};

class InsertTest : public testing::TestWithParam<InsertCase> {};

TEST_P(InsertTest, RangesGoInAtThePositionAndTheTailMovesUp) {
    const InsertCase& c = GetParam();
    ByteBuffer buffer = filled(c.start);
    tStatus status;
    // The range is a begin and end pointer. An empty vector gives equal pointers, so the Nothing
    // case inserts zero bytes and leaves the buffer unchanged.
    buffer.insertRange(c.position, c.inserted.data(), c.inserted.data() + c.inserted.size(),
                       status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(contents(buffer), c.result);
}

INSTANTIATE_TEST_SUITE_P(Ranges, InsertTest,
                         testing::Values(InsertCase{"IntoEmpty", {}, 0, {1, 2}, {1, 2}},
                                         InsertCase{"AtTheFront", {3, 4}, 0, {1, 2}, {1, 2, 3, 4}},
                                         InsertCase{"InTheMiddle", {1, 4}, 1, {2, 3}, {1, 2, 3, 4}},
                                         InsertCase{"AtTheEnd", {1, 2}, 2, {3}, {1, 2, 3}},
                                         InsertCase{"Nothing", {1, 2}, 1, {}, {1, 2}},
                                         InsertCase{"BeyondTheGrowthStep",
                                                    {1},
                                                    1,
                                                    Bytes(100, 9),
                                                    [] {
                                                        // Expected bytes for BeyondTheGrowthStep: the one
                                                        // original byte, then the hundred inserted nines.
                                                        // The need of 101 is above 8 plus 4, so by the
                                                        // growth rule this case takes a block of exactly
                                                        // 101.
                                                        Bytes b(101, 9);
                                                        b[0] = 1;
                                                        return b;
                                                    }()}),
                         [](const testing::TestParamInfo<InsertCase>& info) {
                             // The case name becomes the test's suffix, so names must stay unique
                             // and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(ByteBufferTest, FillInsertsCopiesOfOneByte) {
    ByteBuffer buffer = filled({1, 2});
    tStatus status;
    // Three copies of 0xEE go in at position 1, pushing the byte 2 to the end.
    buffer.insertFill(1, 0xEE, 3, status);
    EXPECT_EQ(contents(buffer), (Bytes{1, 0xEE, 0xEE, 0xEE, 2}));
}

TEST(ByteBufferTest, GrowthIsAtLeastHalfTheCapacityAndEightBytes) {
    ByteBuffer buffer;
    tStatus status;
    // A single byte into an empty buffer still takes the eight-byte minimum block.
    buffer.insertFill(0, 0, 1, status);
    EXPECT_EQ(buffer.capacity(), 8u);
    buffer.insertFill(0, 0, 8, status);  // 9 needed: max(9, 8 + 4)
    EXPECT_EQ(buffer.capacity(), 12u);
    buffer.insertFill(0, 0, 20, status);  // 29 needed: more than 12 + 6
    // The need of 29 exceeds 18, the grown capacity, so the block is exactly the need and size
    // equals capacity.
    EXPECT_EQ(buffer.capacity(), 29u);
    EXPECT_EQ(buffer.size(), 29u);
}

// One insertion whose source is a slice of the buffer itself: the insertion position, the offset
// and length of the slice, and the expected bytes.
struct AliasCase {
    const char* name;
    uint64_t position;
    uint64_t sourceOffset;
    uint64_t length;
    Bytes result;
};

class AliasTest : public testing::TestWithParam<AliasCase> {};

// The source lies in the buffer itself, with room to spare so that the block stays.
TEST_P(AliasTest, ASourceInsideTheBufferIsCopiedAsItWasBeforeTheInsertion) {
    // Six bytes give an eight-byte block. Inserting ten zeros needs 16, more than 8 plus 4, so the
    // block grows to 16. Truncating back to six leaves room, so inserting at most three bytes
    // needs no new block, which the pointer check confirms.
    const AliasCase& c = GetParam();
    ByteBuffer buffer = filled({0, 1, 2, 3, 4, 5});
    tStatus status;
    buffer.insertFill(6, 0, 10, status);
    buffer.truncate(6);
    const uint8_t* block = buffer.data();
    // The source pointers are taken before the call, so they point at bytes that the insertion
    // itself moves.
    buffer.insertRange(c.position, buffer.data() + c.sourceOffset,
                       buffer.data() + c.sourceOffset + c.length, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(buffer.data(), block);
    EXPECT_EQ(contents(buffer), c.result);
}

// In SourceAfterThePosition the shift of the tail would put 1 and 2 at offsets 3 and 4, yet the
// original 3 and 4 are inserted. In SourceAcrossThePosition, offsets 1 to 3 hold 1, 2, 3 and the
// tail from position 2 moves up by three; the inserted bytes are still 1, 2, 3, giving 0, 1, 1, 2,
// 3, 2, 3, 4, 5.
INSTANTIATE_TEST_SUITE_P(
    Aliases, AliasTest,
    testing::Values(AliasCase{"SourceBeforeThePosition", 4, 0, 2, {0, 1, 2, 3, 0, 1, 4, 5}},
                    AliasCase{"SourceAfterThePosition", 1, 3, 2, {0, 3, 4, 1, 2, 3, 4, 5}},
                    AliasCase{"SourceAcrossThePosition", 2, 1, 3, {0, 1, 1, 2, 3, 2, 3, 4, 5}}),
    [](const testing::TestParamInfo<AliasCase>& info) { return std::string(info.param.name); });

TEST(ByteBufferTest, ASourceInsideAGrowingBufferIsCopiedFromTheOldBlock) {
    ByteBuffer buffer = filled({1, 2, 3, 4, 5, 6, 7, 8});
    // Eight bytes fill the block exactly, so adding two forces a new block of 12 while the source
    // still points into the old one.
    ASSERT_EQ(buffer.capacity(), 8u);
    tStatus status;
    buffer.insertRange(0, buffer.data() + 6, buffer.data() + 8, status);
    EXPECT_EQ(contents(buffer), (Bytes{7, 8, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// Three bytes fit the eight-byte block, so assign overwrites in place and the capacity stays 8.
TEST(ByteBufferTest, AssignReusesABlockThatIsLargeEnough) {
    ByteBuffer buffer = filled({1, 2, 3, 4, 5, 6, 7, 8});
    const uint8_t* block = buffer.data();
    const Bytes shorter{9, 9, 9};
    tStatus status;
    buffer.assign(shorter.data(), shorter.size(), status);
    EXPECT_EQ(buffer.data(), block);
    EXPECT_EQ(contents(buffer), shorter);
    EXPECT_EQ(buffer.capacity(), 8u);
}

// Twenty bytes exceed the eight-byte block, and the new block holds exactly 20.
TEST(ByteBufferTest, AssignOfMoreThanTheCapacityTakesAnExactBlock) {
    ByteBuffer buffer = filled({1});
    const Bytes longer(20, 4);
    tStatus status;
    buffer.assign(longer.data(), longer.size(), status);
    EXPECT_EQ(contents(buffer), longer);
    EXPECT_EQ(buffer.capacity(), 20u);
}

// The source lies inside the buffer's own block, so assign copies into a new block of exactly two
// bytes, even though they would fit the old one.
TEST(ByteBufferTest, AssignFromItsOwnBytesTakesANewBlock) {
    ByteBuffer buffer = filled({1, 2, 3, 4});
    tStatus status;
    buffer.assign(buffer.data() + 1, 2, status);
    EXPECT_EQ(contents(buffer), (Bytes{2, 3}));
    EXPECT_EQ(buffer.capacity(), 2u);
}

// reserve(100) moves the three bytes into a block of exactly 100.
TEST(ByteBufferTest, ReserveTakesAnExactBlockOnlyWhenItsOwnIsSmaller) {
    ByteBuffer buffer = filled({1, 2, 3});
    tStatus status;
    buffer.reserve(100, status);
    const uint8_t* block = buffer.data();
    EXPECT_EQ(buffer.capacity(), 100u);
    EXPECT_EQ(contents(buffer), (Bytes{1, 2, 3}));

    // A smaller reservation changes nothing, and filling up to exactly the capacity of 100 needs
    // no new block.
    buffer.reserve(50, status);
    buffer.insertFill(3, 9, 97, status);
    EXPECT_EQ(buffer.data(), block);
    EXPECT_EQ(buffer.capacity(), 100u);
    EXPECT_EQ(status.code, 0);

    // A reservation that no allocation can satisfy reports memoryFull and keeps the block and its
    // bytes.
    tStatus tooLarge;
    buffer.reserve(std::numeric_limits<uint64_t>::max(), tooLarge);
    EXPECT_EQ(tooLarge.code, nKZVOLDS100::kzvolderr_memoryFull);
    EXPECT_EQ(buffer.data(), block);
    EXPECT_EQ(buffer.size(), 100u);
}

TEST(ByteBufferTest, FailuresLeaveTheBufferAsItWas) {
    ByteBuffer buffer = filled({1, 2});
    tStatus status;
    // Position 3 is past the end of a two-byte buffer; only positions 0 to size are accepted.
    buffer.insertFill(3, 0, 1, status);
    EXPECT_EQ(status.code, nKZVOLDS100::kzvolderr_invalidParameter);

    tStatus overflow;
    // Two plus this count overflows 64 bits, and the call reports memoryFull.
    buffer.insertFill(0, 0, std::numeric_limits<uint64_t>::max(), overflow);
    EXPECT_EQ(overflow.code, nKZVOLDS100::kzvolderr_memoryFull);

    tStatus tooLarge;
    // Half the range does not overflow, but no block that large can be obtained. All three
    // failures leave the bytes as they were.
    buffer.insertFill(0, 0, std::numeric_limits<uint64_t>::max() / 2, tooLarge);
    EXPECT_EQ(tooLarge.code, nKZVOLDS100::kzvolderr_memoryFull);
    EXPECT_EQ(contents(buffer), (Bytes{1, 2}));
}

TEST(ByteBufferTest, AFailedStatusChangesNothing) {
    ByteBuffer buffer = filled({1, 2});
    tStatus status;
    // A status that already holds code -1 makes each following call return without changing the
    // buffer and without overwriting that code.
    status.set(-1, "test", "test", 1);
    const Bytes more{3};
    buffer.insertFill(0, 0, 4, status);
    buffer.insertRange(0, more.data(), more.data() + 1, status);
    buffer.assign(more.data(), 1, status);
    buffer.reserve(64, status);
    EXPECT_EQ(contents(buffer), (Bytes{1, 2}));
    EXPECT_EQ(buffer.capacity(), 8u);
    EXPECT_EQ(status.code, -1);
}

// The target takes over the source's block, and the source is left empty with a null data pointer.
TEST(ByteBufferTest, MovingTakesTheBlockAlong) {
    ByteBuffer source = filled({1, 2, 3});
    const uint8_t* block = source.data();
    ByteBuffer target(std::move(source));
    EXPECT_EQ(target.data(), block);
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(source.data(), nullptr);
}

}  // namespace
}  // namespace kzhtl
