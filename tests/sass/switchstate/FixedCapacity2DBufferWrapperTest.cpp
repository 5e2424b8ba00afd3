/*
 * Checks the two-dimensional wrapper over a raw block laid out as a 32-bit row count followed by
 * row-capacity slots. Each slot is itself a one-dimensional block of a 32-bit length and
 * column-capacity channel indices. Rows enter only as copies of a one-dimensional view with the
 * same column capacity, built here by TemporaryRow outside the block, and leave through erase,
 * which moves later rows down. Block reads the row count and each slot's length and values
 * straight from memory, one byte in, so the tests see which slots a call touches and that refused
 * calls leave the bytes unchanged.
 */
#include "sass/switchstate/FixedCapacity2DBufferWrapper.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sass/structures/ChannelIndex.h"
#include "sass/switchstate/SwitchStateErrors.h"
#include "sass/utility/ErrorCodes.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

using Paths = FixedCapacity2DBufferWrapper<ChannelIndex>;
using Path = FixedCapacity1DBufferWrapper<ChannelIndex>;

// {row count; rows of {count; columns channel indices}}, one byte into its memory.
struct Block {
    // Each slot takes stride() bytes, 4 for its length plus 2 per column. The memory is
    // zero-filled, so every count starts at 0.
    Block(size_t rows, size_t columns) : columns(columns), memory(1 + 4 + rows * stride(), 0) {}
    size_t stride() const { return 4 + 2 * columns; }
    unsigned char* start() { return memory.data() + 1; }
    void setCount(size_t offset, uint32_t count) { std::memcpy(start() + offset, &count, 4); }
    uint32_t rowCount() const { return read32(0); }
    uint32_t length(size_t row) const { return read32(4 + row * stride()); }
    uint16_t value(size_t row, size_t index) const {
        uint16_t result = 0;
        std::memcpy(&result, memory.data() + 1 + 4 + row * stride() + 4 + 2 * index, 2);
        return result;
    }
    uint32_t read32(size_t offset) const {
        uint32_t result = 0;
        std::memcpy(&result, memory.data() + 1 + offset, 4);
        return result;
    }

    size_t columns;
    std::vector<unsigned char> memory;
};

// A temporary row beside the buffer, as the updaters build them.
struct TemporaryRow {
    // memory is declared before view, so the view is built over bytes that are already allocated
    // and hold a zero count.
    TemporaryRow(size_t capacity, std::vector<int> channels)
        : memory(4 + 2 * capacity, 0), view(memory.data(), capacity) {
        for (const int channel : channels) {
            view.pushBack(ChannelIndex(channel));
        }
    }
    std::vector<unsigned char> memory;
    Path view;
};

TEST(FixedCapacity2DBufferWrapperTest, ConstructionChecksRowCountAndEveryRowSlot) {
    const struct {
        const char* what;
        bool null;
        size_t rowCapacity, columnCapacity;
        size_t countOffset;  // where the stored count is set to 4 (row slots: 4 + 8 * row)
        int32_t code;
    } cases[] = {
        {"null block", true, 3, 2, 0, errorNullPointer},
        {"row capacity 0", false, 0, 2, 0, errorBufferWrapperInsufficientCapacity},
        {"row count above row capacity", false, 3, 2, 0, errorBufferWrapperInsufficientCapacity},
        {"column capacity 0", false, 3, 0, 100, errorBufferWrapperInsufficientCapacity},
        {"length of the last slot above column capacity", false, 3, 2, 4 + 2 * 8,
         errorBufferWrapperInsufficientCapacity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With 2 columns the stride is 8, so offset 4 + 2 * 8 is the length of slot 2. It is
        // refused even though the row count is 0, so slots beyond the stored rows are checked too.
        Block block(3, 2);
        // 100 marks the case that sets no count.
        if (c.countOffset != 100) {
            block.setCount(c.countOffset, 4);
        }
        const kztest::RaisedError error = kztest::raisedBy([&] {
            Paths paths(c.null ? nullptr : block.start(), c.rowCapacity, c.columnCapacity);
        });
        EXPECT_EQ(error.code, c.code) << std::hex << error.code;
    }
}

TEST(FixedCapacity2DBufferWrapperTest, PushBackCopiesARowOfTheColumnCapacity) {
    Block block(2, 3);
    Paths paths(block.start(), 2, 3);
    // The temporary row dies at the end of the statement, and the buffer keeps its own copy of the
    // row's length and values.
    paths.pushBack(TemporaryRow(3, {4, 5, 6}).view);
    paths.pushBack(TemporaryRow(3, {7}).view);
    EXPECT_EQ(block.rowCount(), 2u);
    EXPECT_EQ(block.length(0), 3u);
    EXPECT_EQ(block.value(0, 2), 6);
    EXPECT_EQ(block.length(1), 1u);
    EXPECT_EQ(block.value(1, 0), 7);
    // at(1).at(0) reads the second row through a one-dimensional view.
    EXPECT_EQ(ChannelIndex(paths.at(1).at(0)), ChannelIndex(7));

    const std::vector<unsigned char> before = block.memory;
    // The row capacity of 2 is already reached.
    const kztest::RaisedError full =
        kztest::raisedBy([&] { paths.pushBack(TemporaryRow(3, {1}).view); });
    EXPECT_EQ(full.code, errorBufferWrapperBufferIsFull);
    EXPECT_EQ(full.orderedData, "[" + kztest::commentEntry("Array is full.") + "]");
    EXPECT_EQ(block.memory, before);

    paths.clear();
    // After clear there is room, so only the column capacity 4 against 3 is refused, and no row is
    // added.
    const kztest::RaisedError mismatch =
        kztest::raisedBy([&] { paths.pushBack(TemporaryRow(4, {1}).view); });
    EXPECT_EQ(mismatch.code, errorBufferWrapperDataMismatch);
    EXPECT_EQ(mismatch.orderedData, "[" + kztest::commentEntry("Capacities do not match.") + "]");
    EXPECT_EQ(block.rowCount(), 0u);
}

TEST(FixedCapacity2DBufferWrapperTest, EraseMovesLaterRowsDown) {
    Block block(3, 2);
    Paths paths(block.start(), 3, 2);
    paths.pushBack(TemporaryRow(2, {1, 2}).view);
    paths.pushBack(TemporaryRow(2, {3}).view);
    paths.pushBack(TemporaryRow(2, {5, 6}).view);

    // Erasing row 0 moves rows 1 and 2 down a slot.
    paths.erase(paths.begin());
    EXPECT_EQ(block.rowCount(), 2u);
    EXPECT_EQ(block.length(0), 1u);
    EXPECT_EQ(block.value(0, 0), 3);
    EXPECT_EQ(block.length(1), 2u);
    EXPECT_EQ(block.value(1, 1), 6);
    EXPECT_EQ(block.length(2), 2u);  // the old last row stays in its slot
    EXPECT_EQ(block.value(2, 0), 5);

    const std::vector<unsigned char> before = block.memory;
    // end(), begin() + 2, which equals end() at two rows, and one before begin() are all refused.
    for (const Path* position : {paths.end(), paths.begin() + 2, paths.begin() - 1}) {
        const kztest::RaisedError error = kztest::raisedBy([&] { paths.erase(position); });
        EXPECT_EQ(error.code, errorBufferWrapperInvalidPosition);
        EXPECT_EQ(error.orderedData,
                  "[" + kztest::commentEntry("Invalid iterator position.") + "]");
    }
    EXPECT_EQ(block.memory, before);
    // Row 3 is past the row capacity of 3.
    EXPECT_EQ(kztest::raisedBy([&] { paths.at(3); }).code, errorBufferWrapperInvalidPosition);
}

TEST(FixedCapacity2DBufferWrapperTest, AssignAndEqualityWorkRowByRow) {
    Block first(2, 2);
    Block second(2, 2);
    Paths firstPaths(first.start(), 2, 2);
    Paths secondPaths(second.start(), 2, 2);
    firstPaths.pushBack(TemporaryRow(2, {1, 2}).view);
    secondPaths.pushBack(TemporaryRow(2, {1, 3}).view);
    secondPaths.pushBack(TemporaryRow(2, {4}).view);
    EXPECT_FALSE(firstPaths.equals(secondPaths));

    firstPaths.assign(secondPaths);
    EXPECT_TRUE(firstPaths.equals(secondPaths));
    EXPECT_FALSE(firstPaths != secondPaths);
    // After assign, the two whole blocks match byte for byte, including the row count and both
    // slots.
    EXPECT_EQ(first.memory, second.memory);

    // Writing through at() changes the buffer itself, so the views are unequal again.
    secondPaths.at(1).at(0) = ChannelIndex(9);
    EXPECT_FALSE(firstPaths.equals(secondPaths));

    Block other(3, 2);
    Paths otherPaths(other.start(), 3, 2);
    // A different row capacity makes the views unequal, and assigning from such a view is refused
    // with the target unchanged.
    EXPECT_FALSE(firstPaths.equals(otherPaths));
    const std::vector<unsigned char> before = first.memory;
    const kztest::RaisedError error = kztest::raisedBy([&] { firstPaths.assign(otherPaths); });
    EXPECT_EQ(error.code, errorBufferWrapperDataMismatch);
    EXPECT_EQ(first.memory, before);

    // A different column capacity is refused and compares unequal in the same way.
    Block wider(2, 3);
    Paths widerPaths(wider.start(), 2, 3);
    widerPaths.pushBack(TemporaryRow(3, {1}).view);
    EXPECT_EQ(kztest::raisedBy([&] { firstPaths.assign(widerPaths); }).code,
              errorBufferWrapperDataMismatch);
    EXPECT_FALSE(firstPaths.equals(widerPaths));
}

}  // namespace
}  // namespace sass
