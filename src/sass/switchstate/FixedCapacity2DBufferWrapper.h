#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "sass/switchstate/BufferElement.h"
#include "sass/switchstate/BufferWrapperErrors.h"
#include "sass/switchstate/FixedCapacity1DBufferWrapper.h"
#include "sass/switchstate/FixedCapacityContainerBase.h"
#include "sass/switchstate/SwitchStateChangeLog.h"

namespace sass {

// Views a block {unsigned 32-bit row count; rows[row capacity]} of the buffer, each row a
// one-dimensional block of column capacity elements. Its elements are the row views, one per
// row slot, built at construction; the rows' memory stays the buffer's. With a change log, each
// row notes itself and this view notes its row count when it writes it.
template <typename T>
class FixedCapacity2DBufferWrapper final
    : public FixedCapacityContainerBase<FixedCapacity1DBufferWrapper<T>> {
public:
    using Row = FixedCapacity1DBufferWrapper<T>;
    using Base = FixedCapacityContainerBase<Row>;

    // Bytes of one row slot.
    static constexpr size_t rowStride(size_t columnCapacity) {
        return kCountSize + columnCapacity * sizeof(typename Row::element_type);
    }

    // rowCount: the block's first byte. Refuses what a one-dimensional view refuses, for the row
    // count and then for the stored count of every row slot. changes: not owned, or null.
    FixedCapacity2DBufferWrapper(unsigned char* rowCount, size_t rowCapacity, size_t columnCapacity,
                                 SwitchStateChangeLog* changes = nullptr)
        : rowCapacity_(rowCapacity),
          columnCapacity_(columnCapacity),
          rowCount_(rowCount),
          changes_(changes) {
        if (rowCount == nullptr) {
            raiseNullBuffer();
        }
        if (rowCapacity == 0 || rowCapacity < loadCount(rowCount)) {
            raiseInsufficientCapacity();
        }
        rows_.reserve(rowCapacity);
        unsigned char* slot = rowCount + kCountSize;
        for (size_t row = 0; row < rowCapacity; ++row, slot += rowStride(columnCapacity)) {
            rows_.emplace_back(slot, columnCapacity, changes);
        }
    }
    FixedCapacity2DBufferWrapper(const FixedCapacity2DBufferWrapper&) = delete;
    ~FixedCapacity2DBufferWrapper() override = default;

    size_t columnCapacity() const { return columnCapacity_; }

    size_t size() const override { return loadCount(rowCount_); }
    Row* begin() override { return rows_.data(); }
    const Row* begin() const override { return rows_.data(); }
    Row* end() override { return rows_.data() + size(); }
    const Row* end() const override { return rows_.data() + size(); }
    size_t capacity() const override { return rowCapacity_; }

    void assign(const Base& other) override {
        if (other.capacity() != rowCapacity_) {
            raiseDataMismatch();
        }
        const size_t count = other.size();
        const Row* theirs = other.begin();
        for (size_t row = 0; row < count; ++row) {
            rows_[row].assign(theirs[row]);
        }
        storeRowCount(count);
    }

    Row& at(size_t index) override {
        if (index >= rowCapacity_) {
            raiseIndexBeyondCapacity(index);
        }
        return rows_[index];
    }
    const Row& at(size_t index) const override {
        if (index >= rowCapacity_) {
            raiseIndexBeyondCapacity(index);
        }
        return rows_[index];
    }

    bool equals(const Base& other) const override {
        const size_t count = size();
        if (other.capacity() != rowCapacity_ || other.size() != count) {
            return false;
        }
        const Row* theirs = other.begin();
        for (size_t row = 0; row < count; ++row) {
            if (!rows_[row].equals(theirs[row])) {
                return false;
            }
        }
        return true;
    }

    // Copies the row into the next slot; its capacity must be the column capacity.
    void pushBack(const Row& row) override {
        const size_t count = size();
        if (count >= rowCapacity_) {
            raiseBufferIsFull();
        }
        rows_[count].assign(row);
        storeRowCount(count + 1);
    }

    // Later rows move one slot down; the old last slot keeps its bytes.
    void erase(const Row* position) override {
        const size_t count = size();
        const std::less<const Row*> before;
        if (before(position, rows_.data()) || !before(position, rows_.data() + count)) {
            raiseInvalidPosition();
        }
        for (size_t row = static_cast<size_t>(position - rows_.data()) + 1; row < count; ++row) {
            rows_[row - 1].assign(rows_[row]);
        }
        storeRowCount(count - 1);
    }

    void setSize(size_t size) override {
        if (size > rowCapacity_) {
            raiseInsufficientCapacity();
        }
        storeRowCount(size);
    }

private:
    void storeRowCount(size_t count) {
        if (changes_ != nullptr && notedRound_ != changes_->round()) {
            changes_->note(rowCount_, kCountSize);
            notedRound_ = changes_->round();
        }
        storeCount(rowCount_, count);
    }

    size_t rowCapacity_;
    size_t columnCapacity_;
    unsigned char* rowCount_;
    SwitchStateChangeLog* changes_;
    uint64_t notedRound_ = 0;
    std::vector<Row> rows_;
};

}  // namespace sass
