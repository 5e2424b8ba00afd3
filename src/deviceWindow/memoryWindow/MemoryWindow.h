#pragma once

#include <cstdint>

#include "atut/RecursiveMutex.h"
#include "deviceWindow/DeviceWindow.h"
#include "deviceWindow/LazilyFilledArray.h"
#include "deviceWindow/memoryWindow/AccessorBracket.h"
#include "deviceWindow/memoryWindow/MemoryAccessorInterface.h"

namespace devicewindow {

// A cache with a state per byte over a memory accessor. Reads load only the runs the cache
// does not know; a commit without force stores only the runs that changed. The cache costs
// two bytes per byte of the accessor, written where an operation first reaches them.
class MemoryWindow : public DeviceWindow {
public:
    enum CellState : uint8_t {
        kUnloaded = 0,      // the cache does not know the byte; value 0xFF
        kModified = 1,      // written and not committed
        kSynchronized = 2,  // equal to the accessor's byte
    };
    struct Cell {
        uint8_t state;
        uint8_t value;
    };

    // One Unloaded cell per byte of the accessor (-52000 when they cannot be allocated), then
    // the lock (-52003). The accessor is not owned and is not touched here.
    MemoryWindow(MemoryAccessorInterface* accessor, nKZVOLDS100::tStatus& status);
    ~MemoryWindow() override;

    void read(uint64_t offset, uint64_t size, uint8_t* out, nKZVOLDS100::tStatus& status) override;
    void write(const uint8_t* data, uint64_t offset, uint64_t size,
               nKZVOLDS100::tStatus& status) override;
    void commit(uint64_t offset, uint64_t size, bool force, nKZVOLDS100::tStatus& status) override;
    void refreshAndRead(uint64_t offset, uint64_t size, uint8_t* out,
                        nKZVOLDS100::tStatus& status) override;
    void writeAndCommit(const uint8_t* data, uint64_t offset, uint64_t size, bool force,
                        nKZVOLDS100::tStatus& status) override;
    void refresh(uint64_t offset, uint64_t size, nKZVOLDS100::tStatus& status) override;
    uint64_t getSize() override { return cells_.size(); }

    // The cell of one byte, for inspection.
    Cell cellAt(uint64_t offset) const { return cells_.valueAt(offset); }

protected:
    // The steps on the cells of [begin, end); the range is checked already.
    virtual void copyOut(uint64_t begin, uint64_t end, uint8_t* out, nKZVOLDS100::tStatus& status);
    // A cell that is not Unloaded and holds the byte keeps its state; any other becomes
    // Modified with the byte.
    virtual void copyIn(const uint8_t* data, uint64_t begin, uint64_t end,
                        nKZVOLDS100::tStatus& status);
    // Writes the run's values to the accessor: Synchronized on success, Unloaded on failure.
    virtual void storeRun(uint64_t begin, uint64_t end, AccessorBracket& guard,
                          nKZVOLDS100::tStatus& status);
    virtual void storeModifiedRuns(uint64_t begin, uint64_t end, nKZVOLDS100::tStatus& status);
    // Reads the run from the accessor: Synchronized on success, unchanged on failure.
    virtual void loadRun(uint64_t begin, uint64_t end, AccessorBracket& guard,
                         nKZVOLDS100::tStatus& status);

private:
    // -240031 for a missing pointer, then -240015 for a range beyond the window.
    // Prepares the cells of the range when it may be used.
    bool checkAccess(bool pointerGiven, uint64_t offset, uint64_t size,
                     nKZVOLDS100::tStatus& status);
    void loadUnloadedRuns(uint64_t begin, uint64_t end, nKZVOLDS100::tStatus& status);
    void store(uint64_t begin, uint64_t end, bool force, nKZVOLDS100::tStatus& status);

    MemoryAccessorInterface* accessor_;
    LazilyFilledArray<Cell> cells_;
    atut::RecursiveMutex lock_;
};

}  // namespace devicewindow
