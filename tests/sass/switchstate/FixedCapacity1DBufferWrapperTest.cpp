/*
 * Checks the one-dimensional wrapper over a raw block laid out as a 32-bit count followed by
 * capacity elements. The elements here are channel indices of two little-endian bytes or channel
 * states of five bytes. Block builds such a block one byte into its memory, fills the unwritten
 * bytes with 0xEE and reads the count and elements back with memcpy, so the tests see exactly
 * which bytes each call writes. Construction checks the pointer, the capacity and the stored
 * count, pushBack, erase, assign, clear and setSize then work on the block in place, and refused
 * writes are expected to leave the memory as it was.
 */
#include "sass/switchstate/FixedCapacity1DBufferWrapper.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sass/structures/ChannelIndex.h"
#include "sass/switchstate/ChannelState.h"
#include "sass/switchstate/SwitchStateErrors.h"
#include "sass/utility/ErrorCodes.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

using PathView = FixedCapacity1DBufferWrapper<ChannelIndex>;

// Shared by a zero capacity, a count above the capacity and a size above the capacity.
constexpr char kCapacityComment[] = "Capacity cannot be zero or less than required size.";

// A block {count; capacity channel indices} one byte into its memory, so that neither the count
// nor the elements are aligned, as in the buffer.
struct Block {
    // values fill the first elements, and the remaining bytes keep the 0xEE filler. count is
    // written as given, so it may differ from values.size().
    Block(uint32_t count, size_t capacity, std::vector<uint16_t> values = {})
        : memory(1 + 4 + 2 * capacity, 0xEE) {
        std::memcpy(start(), &count, 4);
        for (size_t index = 0; index < values.size(); ++index) {
            std::memcpy(start() + 4 + 2 * index, &values[index], 2);
        }
    }
    unsigned char* start() { return memory.data() + 1; }
    uint32_t count() const {
        uint32_t value = 0;
        std::memcpy(&value, memory.data() + 1, 4);
        return value;
    }
    uint16_t value(size_t index) const {
        uint16_t result = 0;
        std::memcpy(&result, memory.data() + 1 + 4 + 2 * index, 2);
        return result;
    }

    std::vector<unsigned char> memory;
};

// Besides the code, constant and comment, this also checks the component and translator fields of
// the raised error.
void expectRaised(const kztest::RaisedError& error, int32_t code, const char* constant,
                  const char* comment) {
    EXPECT_EQ(error.code, code) << std::hex << error.code;
    EXPECT_EQ(error.errorConstant, constant);
    EXPECT_EQ(error.component, "kzhx6");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData, "[" + kztest::commentEntry(comment) + "]");
}

TEST(FixedCapacity1DBufferWrapperTest, ConstructionChecksTheStoredCount) {
    const struct {
        const char* what;
        bool null;
        uint32_t count;
        size_t capacity;
        int32_t code;
        const char* constant;
        const char* comment;
    } cases[] = {
        {"null block", true, 0, 4, errorNullPointer, "errorNullPointer", "Variable name: buffer"},
        {"capacity 0", false, 0, 0, errorBufferWrapperInsufficientCapacity,
         "errorBufferWrapperInsufficientCapacity", kCapacityComment},
        {"count above capacity", false, 5, 4, errorBufferWrapperInsufficientCapacity,
         "errorBufferWrapperInsufficientCapacity", kCapacityComment},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The block always has room for five elements, so only the capacity passed to the view
        // varies.
        Block block(c.count, 5);
        expectRaised(
            kztest::raisedBy([&] { PathView view(c.null ? nullptr : block.start(), c.capacity); }),
            c.code, c.constant, c.comment);
        // A refused construction leaves the stored count untouched.
        EXPECT_EQ(block.count(), c.count);
    }
    Block full(4, 4);
    // A count equal to the capacity is accepted.
    EXPECT_EQ(PathView(full.start(), 4).size(), 4u);
}

TEST(FixedCapacity1DBufferWrapperTest, PushBackStoresLittleEndianIndicesUntilFull) {
    // Two elements are stored, with room for two more.
    Block block(2, 4, {7, 8});
    PathView view(block.start(), 4);
    view.pushBack(ChannelIndex(0x1234));
    view.pushBack(ChannelIndex::none());
    EXPECT_EQ(block.count(), 4u);
    // Element 2 lies at offset 1 + 4 + 2 * 2, and its low byte 0x34 comes first.
    EXPECT_EQ(block.memory[1 + 4 + 4], 0x34);
    EXPECT_EQ(block.memory[1 + 4 + 5], 0x12);
    // none is stored as 0xFFFF.
    EXPECT_EQ(block.value(3), 0xFFFF);
    EXPECT_EQ(ChannelIndex(view.back()), ChannelIndex::none());
    EXPECT_EQ(view.end() - view.begin(), 4);

    const std::vector<unsigned char> before = block.memory;
    expectRaised(kztest::raisedBy([&] { view.pushBack(ChannelIndex(1)); }),
                 errorBufferWrapperBufferIsFull, "errorBufferWrapperBufferIsFull",
                 "Array is full.");
    EXPECT_EQ(block.memory, before);
}

TEST(FixedCapacity1DBufferWrapperTest, EraseMovesLaterElementsDown) {
    Block block(3, 4, {1, 2, 3});
    PathView view(block.start(), 4);
    // Erasing the first element moves elements 1 and 2 down one slot and lowers the count to 2.
    view.erase(view.begin());
    EXPECT_EQ(block.count(), 2u);
    EXPECT_EQ(block.value(0), 2);
    EXPECT_EQ(block.value(1), 3);
    EXPECT_EQ(block.value(2), 3);  // left behind the new end

    // Erasing the last element only lowers the count.
    view.erase(view.end() - 1);
    EXPECT_EQ(block.count(), 1u);
    EXPECT_EQ(block.value(0), 2);
}

TEST(FixedCapacity1DBufferWrapperTest, RefusesPositionsAndIndicesOutsideTheView) {
    Block block(3, 4, {1, 2, 3});
    PathView view(block.start(), 4);
    const std::vector<unsigned char> before = block.memory;
    const char* position = "Invalid iterator position.";
    const char* constant = "errorBufferWrapperInvalidPosition";
    // end(), one before begin() and begin() + 3, which equals end() at count 3, are all refused.
    expectRaised(kztest::raisedBy([&] { view.erase(view.end()); }),
                 errorBufferWrapperInvalidPosition, constant, position);
    expectRaised(kztest::raisedBy([&] { view.erase(view.begin() - 1); }),
                 errorBufferWrapperInvalidPosition, constant, position);
    expectRaised(kztest::raisedBy([&] { view.erase(view.begin() + 3); }),
                 errorBufferWrapperInvalidPosition, constant, position);
    EXPECT_EQ(block.memory, before);

    // Element access is bounded by the capacity, not by the count.
    EXPECT_EQ(ChannelIndex(view.at(3)), ChannelIndex(0xEEEE));
    const kztest::RaisedError beyond = kztest::raisedBy([&] { view.at(4); });
    EXPECT_EQ(beyond.code, errorBufferWrapperInvalidPosition);
    EXPECT_NE(beyond.orderedData.find("Index is beyond capacity."), std::string::npos);
    // The const overload of at is bounded the same way.
    const PathView& constantView = view;
    EXPECT_EQ(kztest::raisedBy([&] { constantView.at(100); }).code,
              errorBufferWrapperInvalidPosition);

    Block empty(0, 2);
    PathView emptyView(empty.start(), 2);
    EXPECT_TRUE(emptyView.empty());
    // On an empty view, both back and erasing begin() are refused.
    EXPECT_EQ(kztest::raisedBy([&] { emptyView.back(); }).code, errorBufferWrapperInvalidPosition);
    EXPECT_EQ(kztest::raisedBy([&] { emptyView.erase(emptyView.begin()); }).code,
              errorBufferWrapperInvalidPosition);
}

TEST(FixedCapacity1DBufferWrapperTest, AssignCopiesElementsAndCountOfAnEqualCapacity) {
    Block source(2, 4, {5, 6});
    Block target(4, 4, {1, 2, 3, 4});
    // Both views have capacity 4, and the target's count becomes the source's 2.
    PathView(target.start(), 4).assign(PathView(source.start(), 4));
    EXPECT_EQ(target.count(), 2u);
    EXPECT_EQ(target.value(0), 5);
    EXPECT_EQ(target.value(1), 6);
    EXPECT_EQ(target.value(2), 3);  // beyond the new count: kept

    Block larger(2, 5, {9, 9});
    const std::vector<unsigned char> before = target.memory;
    // Capacity 5 against capacity 4 is refused, and the target's bytes stay unchanged.
    expectRaised(
        kztest::raisedBy([&] { PathView(target.start(), 4).assign(PathView(larger.start(), 5)); }),
        errorBufferWrapperDataMismatch, "errorBufferWrapperDataMismatch",
        "Capacities do not match.");
    EXPECT_EQ(target.memory, before);
}

TEST(FixedCapacity1DBufferWrapperTest, EqualityNeedsCapacitySizeAndElements) {
    const struct {
        const char* what;
        uint32_t count;
        size_t capacity;
        std::vector<uint16_t> values;
        bool equal;
    } cases[] = {
        {"same", 2, 4, {1, 2, 7, 7}, true},  // bytes beyond the count do not matter
        {"other capacity", 2, 5, {1, 2}, false},
        {"other count", 1, 4, {1, 2}, false},
        {"other element", 2, 4, {1, 3}, false},
    };
    // The reference holds 1, 2 at count 2 and capacity 4. Each case differs from it in one
    // property, apart from the ignored bytes in the "same" case.
    Block reference(2, 4, {1, 2, 0, 0});
    const PathView referenceView(reference.start(), 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Block block(c.count, c.capacity, c.values);
        const PathView view(block.start(), c.capacity);
        EXPECT_EQ(referenceView.equals(view), c.equal);
        EXPECT_EQ(referenceView != view, !c.equal);
    }
}

TEST(FixedCapacity1DBufferWrapperTest, SizeChangesStayWithinTheCapacity) {
    Block block(3, 4, {1, 2, 3});
    PathView view(block.start(), 4);
    // clear only sets the count to zero, and the element bytes stay.
    view.clear();
    EXPECT_EQ(block.count(), 0u);
    EXPECT_EQ(block.value(0), 1);
    // Any size up to the capacity is accepted without writing any element.
    view.setSize(4);
    EXPECT_EQ(block.count(), 4u);
    expectRaised(kztest::raisedBy([&] { view.setSize(5); }), errorBufferWrapperInsufficientCapacity,
                 "errorBufferWrapperInsufficientCapacity", kCapacityComment);
    EXPECT_EQ(block.count(), 4u);
}

TEST(FixedCapacity1DBufferWrapperTest, ChannelStatesLieAsFiveBytes) {
    std::vector<unsigned char> memory(1 + 4 + 2 * 5, 0);
    // Capacity 2 of five-byte states needs 4 + 10 bytes, placed one byte in.
    FixedCapacity1DBufferWrapper<ChannelState> view(memory.data() + 1, 2);
    ChannelState state;
    state.setUsage(kSourceChannel);
    state.setPreviousHop(ChannelIndex(0x0102));
    state.setSourceChannel(ChannelIndex(0x0304));
    view.pushBack(ChannelState());
    view.pushBack(state);
    // Count 2, then the default state as a zero usage byte and two none indices, then the usage
    // byte followed by the previous hop and the source channel, each little-endian.
    const std::vector<unsigned char> expected = {2,    0,    0,    0,    0,    0xFF, 0xFF,
                                                 0xFF, 0xFF, 0x01, 0x02, 0x01, 0x04, 0x03};
    EXPECT_EQ(std::vector<unsigned char>(memory.begin() + 1, memory.end()), expected);
    EXPECT_EQ(view.at(1), state);
    EXPECT_NE(view.at(0), state);
}

}  // namespace
}  // namespace sass
