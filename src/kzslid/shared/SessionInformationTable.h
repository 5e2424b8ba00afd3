#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kzslid/shared/Lockable.h"
#include "kzslid/shared/SharedMemory.h"

namespace kzslid {

// Name of the machine-wide segment that holds the table.
inline constexpr char kSessionTableSegment[] = "kzSwitchHX6SessionRegistration";

// Every open driver session of the machine, one record each, back to back behind a uint32
// count of used bytes. All operations run with the table's lock held by the calling thread and
// take no lock themselves; without it they read and write nothing (-52008). The table is checked
// before every use: a table failing a check is corrupt (0xBFFA0013) and nothing more is walked
// or moved. append and erase write their change through to the file.
class SessionInformationTable : public LockableInterface {
public:
    struct Range {
        uint8_t* first = nullptr;
        uint8_t* end = nullptr;
    };

    SessionInformationTable(std::unique_ptr<SharedMemoryInterface> segment,
                            kzerr::Status& status);

    void lock(kzerr::Status& status) override { segment_->lock(status); }
    void unlock() override { segment_->unlock(); }
    bool isLocked() override { return segment_->isLocked(); }

    // The records; the one after r begins at r + its length. Empty on an error.
    Range records(kzerr::Status& status);
    void append(const uint8_t* record, kzerr::Status& status);
    // Removes the record at position; returns position, which now holds the record that
    // followed or is the end. On an error, the end (null when the table is corrupt).
    uint8_t* erase(uint8_t* position, kzerr::Status& status);
    // Writes through a change of length bytes that the caller made at changed, inside a record.
    void commit(const uint8_t* changed, size_t length, kzerr::Status& status);

    SharedMemoryInterface& segment() { return *segment_; }

private:
    // Checks the used count and every record; the end of the records when sound.
    uint8_t* checkedEnd(kzerr::Status& status);

    std::unique_ptr<SharedMemoryInterface> segment_;
};

}  // namespace kzslid
