/*
 * Keeps session records in a shared segment as a 32-bit used byte count followed by the records
 * back to back. Every read or change first walks the whole table through checkedEnd, which checks
 * the count and each record's lengths and NULs, so later code may step by record lengths freely.
 * append grows the segment and copies a record to the end, and erase slides later records down
 * over one. Each change rewrites the count and commits the segment through the new end.
 */
#include "kzslid/shared/SessionInformationTable.h"

#include <cerrno>
#include <cstring>

#include "kzslid/shared/SessionInformationRecord.h"
#include "kzslid/shared/SharedStateErrors.h"

namespace kzslid {
namespace {

constexpr size_t kUsedWord = 4;

uint8_t* bytesOf(SharedMemoryInterface& segment) {
    return static_cast<uint8_t*>(segment.data());
}

void setUsed(uint8_t* data, uint32_t used) { std::memcpy(data, &used, sizeof used); }

}  // namespace

SessionInformationTable::SessionInformationTable(std::unique_ptr<SharedMemoryInterface> segment,
                                                 kzerr::Status& status)
    : segment_(std::move(segment)) {
    if (status.isError()) {
        return;
    }
    // Under the segment's lock, a new or too-short segment gets a used count of 0, and a longer
    // one is kept as it is.
    const ScopedLock locked(*segment_, status);
    if (locked.locked() && segment_->size() < kUsedWord) {
        segment_->requireSize(kUsedWord, status);
        if (!status.isError()) {
            setUsed(bytesOf(*segment_), 0);
            segment_->commit(kUsedWord, status);
        }
    }
}

uint8_t* SessionInformationTable::checkedEnd(kzerr::Status& status) {
    if (status.isError()) {
        return nullptr;
    }
    uint8_t* data = bytesOf(*segment_);
    const size_t size = segment_->size();
    if (data == nullptr) {
        // Not held by this thread (a relock that failed): nothing is read or written.
        reportSegmentFault(status, ENOLCK, __LINE__);
        return nullptr;
    }
    if (size < kUsedWord) {
        reportCorruptTable(status, __LINE__);
        return nullptr;
    }
    const uint32_t used = readUInt32(data);
    // The count is compared against the size minus the count word, which the check above keeps
    // from wrapping.
    if (used > size - kUsedWord) {
        reportCorruptTable(status, __LINE__);
        return nullptr;
    }
    uint8_t* const end = data + kUsedWord + used;
    // A length of 0 would never end a walk; a long one would read past the segment.
    for (uint8_t* r = data + kUsedWord; r != end;) {
        const auto left = static_cast<size_t>(end - r);
        if (left < record::kStrings) {
            reportCorruptTable(status, __LINE__);
            return nullptr;
        }
        const uint32_t length = readUInt32(r + record::kLength);
        const uint32_t firstLength = readUInt32(r + record::kFirstLength);
        if (length < record::kStrings || length > left) {
            reportCorruptTable(status, __LINE__);
            return nullptr;
        }
        // Both strings, each with its NUL, inside the record.
        const size_t stringBytes = length - record::kStrings;
        // Example: a 140-byte record has 4 string bytes. A first length of 3 leaves 1 for the
        // second, and then byte 2 of the first and byte 0 of the second must be NUL.
        if (firstLength == 0 || firstLength >= stringBytes) {
            reportCorruptTable(status, __LINE__);
            return nullptr;
        }
        const uint8_t* first = r + record::kStrings;
        const uint8_t* second = first + firstLength;
        const size_t secondLength = stringBytes - firstLength;
        if (first[firstLength - 1] != 0 || second[secondLength - 1] != 0) {
            reportCorruptTable(status, __LINE__);
            return nullptr;
        }
        r += length;
    }
    return end;
}

SessionInformationTable::Range SessionInformationTable::records(kzerr::Status& status) {
    uint8_t* end = checkedEnd(status);
    if (end == nullptr) {
        return {};
    }
    return {bytesOf(*segment_) + kUsedWord, end};
}

void SessionInformationTable::append(const uint8_t* record, kzerr::Status& status) {
    if (checkedEnd(status) == nullptr) {
        return;
    }
    const uint32_t length = readUInt32(record + record::kLength);
    const uint32_t used = readUInt32(bytesOf(*segment_));
    // The sum is formed in 64 bits and capped at SIZE_MAX, so it cannot wrap before requireSize
    // sees it. The new record's length is taken from its own length field.
    segment_->requireSize(uint64_t{length} + used + kUsedWord > SIZE_MAX
                              ? SIZE_MAX
                              : static_cast<size_t>(uint64_t{length} + used + kUsedWord),
                          status);
    if (status.isError()) {
        return;
    }
    // The growth may have moved the data.
    uint8_t* data = bytesOf(*segment_);
    std::memcpy(data + kUsedWord + used, record, length);
    const uint64_t grown = uint64_t{used} + length;
    // The count must fit its 32-bit word. Beyond that an error is reported and the count is left
    // as it was.
    if (grown > 0xFFFFFFFFu) {
        reportOversizedTable(status, __LINE__);
        return;
    }
    setUsed(data, static_cast<uint32_t>(grown));
    segment_->commit(kUsedWord + static_cast<size_t>(grown), status);
}

uint8_t* SessionInformationTable::erase(uint8_t* position, kzerr::Status& status) {
    uint8_t* end = checkedEnd(status);
    if (end == nullptr) {
        return end;
    }
    uint8_t* data = bytesOf(*segment_);
    // Only a record boundary may be erased.
    uint8_t* r = data + kUsedWord;
    // Steps by record lengths, already checked by checkedEnd, until it reaches or passes the
    // position.
    while (r != end && r < position) {
        r += readUInt32(r + record::kLength);
    }
    if (r != position || r == end) {
        reportCorruptTable(status, __LINE__);
        return end;
    }
    const uint32_t length = readUInt32(position + record::kLength);
    // Moves the records after the erased one down. The returned position then holds the next
    // record, or the end, so a walk can go on from it.
    std::memmove(position, position + length, static_cast<size_t>(end - position) - length);
    const uint32_t used = readUInt32(data) - length;
    setUsed(data, used);
    segment_->commit(kUsedWord + used, status);
    return position;
}

void SessionInformationTable::commit(const uint8_t* changed, size_t length,
                                     kzerr::Status& status) {
    uint8_t* const data = bytesOf(*segment_);
    // Nothing is committed for a pointer below the mapping. Otherwise the commit reaches the end
    // of the changed bytes.
    if (status.isError() || data == nullptr || changed < data) {
        return;
    }
    segment_->commit(static_cast<size_t>(changed - data) + length, status);
}

}  // namespace kzslid
