/*
 * Caches a device's bytes cell by cell over a MemoryAccessor, each cell holding a byte and a
 * state: unloaded, modified or synchronized. Every operation first checks its range and prepares
 * those cells. Then, under the recursive lock, reads load unloaded runs, writes mark changed bytes
 * modified, and commits store the modified runs, or the whole range when forced. Each group of
 * accessor calls sits inside one AccessorBracket, opened only when the first run needs it.
 */
#include "deviceWindow/memoryWindow/MemoryWindow.h"

#include <optional>

#include "kzRegiTools/StatusCodes.h"

namespace devicewindow {

using nKZVOLDS100::tStatus;

namespace {

// Every cell starts here. Its 0xFF value is never handed out as device data, because reads and
// commits load unloaded runs first.
constexpr MemoryWindow::Cell kUnloadedCell = {MemoryWindow::kUnloaded, 0xFF};

// Calls visit(begin, end) for each maximal run of cells in the given state, in ascending order,
// until the status holds an error.
template <class Visit>
void forEachRun(const LazilyFilledArray<MemoryWindow::Cell>& cells, uint64_t begin,
                uint64_t end, uint8_t state, tStatus& status, Visit visit) {
    // With states U U M U U U over [0, 6) and state U, this visits [0, 2) and then [3, 6); the
    // status check stops it after a failing visit.
    uint64_t at = begin;
    while (at < end && !status.isError()) {
        if (cells[at].state != state) {
            ++at;
            continue;
        }
        uint64_t runEnd = at + 1;
        while (runEnd < end && cells[runEnd].state == state) {
            ++runEnd;
        }
        visit(at, runEnd);
        at = runEnd;
    }
}

}  // namespace

MemoryWindow::MemoryWindow(MemoryAccessorInterface* accessor, tStatus& status)
    : accessor_(accessor), lock_(status) {
    if (status.isError()) {
        return;
    }
    if (accessor_ == nullptr) {
        KZVOLD_SET_STATUS(status, kzregitools::kNullPointer);
        return;
    }
    cells_.allocate(accessor_->getSize(), kUnloadedCell, status);
}

MemoryWindow::~MemoryWindow() = default;

bool MemoryWindow::checkAccess(bool pointerGiven, uint64_t offset, uint64_t size, tStatus& status) {
    if (status.isError()) {
        return false;
    }
    if (!pointerGiven) {
        KZVOLD_SET_STATUS(status, kzregitools::kNullPointer);
        return false;
    }
    // The subtraction keeps a large offset plus size from wrapping: with a size of 100, offset 90
    // and size 20 fail because 20 > 10.
    if (offset > getSize() || size > getSize() - offset) {
        KZVOLD_SET_STATUS(status, kzregitools::kOutOfRange);
        return false;
    }
    atut::RecursiveMutexLock hold(lock_);
    // The cells must be prepared before any indexing below, since the lazily filled array is valid
    // only inside prepared ranges.
    cells_.prepare(offset, offset + size);
    return true;
}

void MemoryWindow::read(uint64_t offset, uint64_t size, uint8_t* out, tStatus& status) {
    if (!checkAccess(out != nullptr, offset, size, status)) {
        return;
    }
    atut::RecursiveMutexLock hold(lock_);
    loadUnloadedRuns(offset, offset + size, status);
    copyOut(offset, offset + size, out, status);
}

void MemoryWindow::write(const uint8_t* data, uint64_t offset, uint64_t size, tStatus& status) {
    if (!checkAccess(data != nullptr, offset, size, status)) {
        return;
    }
    atut::RecursiveMutexLock hold(lock_);
    copyIn(data, offset, offset + size, status);
}

void MemoryWindow::commit(uint64_t offset, uint64_t size, bool force, tStatus& status) {
    if (!checkAccess(true, offset, size, status)) {
        return;
    }
    atut::RecursiveMutexLock hold(lock_);
    // A forced commit rewrites what the device holds where the caller wrote nothing.
    loadUnloadedRuns(offset, offset + size, status);
    store(offset, offset + size, force, status);
}

void MemoryWindow::refreshAndRead(uint64_t offset, uint64_t size, uint8_t* out, tStatus& status) {
    if (!checkAccess(out != nullptr, offset, size, status)) {
        return;
    }
    atut::RecursiveMutexLock hold(lock_);
    AccessorBracket bracket(*accessor_, AccessorBracket::kRead, status);
    loadRun(offset, offset + size, bracket, status);
    copyOut(offset, offset + size, out, status);
}

void MemoryWindow::writeAndCommit(const uint8_t* data, uint64_t offset, uint64_t size, bool force,
                                  tStatus& status) {
    if (!checkAccess(data != nullptr, offset, size, status)) {
        return;
    }
    atut::RecursiveMutexLock hold(lock_);
    copyIn(data, offset, offset + size, status);
    store(offset, offset + size, force, status);
}

void MemoryWindow::refresh(uint64_t offset, uint64_t size, tStatus& status) {
    if (!checkAccess(true, offset, size, status)) {
        return;
    }
    atut::RecursiveMutexLock hold(lock_);
    AccessorBracket bracket(*accessor_, AccessorBracket::kRead, status);
    loadRun(offset, offset + size, bracket, status);
}

void MemoryWindow::copyOut(uint64_t begin, uint64_t end, uint8_t* out, tStatus& status) {
    if (status.isError()) {
        return;
    }
    for (uint64_t at = begin; at < end; ++at) {
        out[at - begin] = cells_[at].value;
    }
}

void MemoryWindow::copyIn(const uint8_t* data, uint64_t begin, uint64_t end, tStatus& status) {
    if (status.isError()) {
        return;
    }
    for (uint64_t at = begin; at < end; ++at) {
        Cell& cell = cells_[at];
        const uint8_t byte = data[at - begin];
        // A write of the byte a loaded cell already holds keeps its state, so a non-forced commit
        // skips that cell. An unloaded cell always turns modified, since its value was never
        // known.
        if (cell.state == kUnloaded || cell.value != byte) {
            cell = Cell{kModified, byte};
        }
    }
}

void MemoryWindow::storeRun(uint64_t begin, uint64_t end, AccessorBracket&, tStatus& status) {
    HeapArray<uint8_t> buffer(end - begin, status);
    // An empty run stores nothing. The buffer is copied from the cells so that one accessor call
    // covers the whole run.
    if (status.isError() || begin == end) {
        return;
    }
    copyOut(begin, end, buffer.data(), status);
    accessor_->write(buffer.data(), begin, end - begin, status);
    // A failed store drops the run's changes: the next read fetches the device's bytes.
    const bool stored = !status.isError();
    for (uint64_t at = begin; at < end; ++at) {
        // On success the run matches the device, and the values stay as written.
        cells_[at] = stored ? Cell{kSynchronized, cells_[at].value} : kUnloadedCell;
    }
}

void MemoryWindow::storeModifiedRuns(uint64_t begin, uint64_t end, tStatus& status) {
    // The write bracket is opened only at the first modified run, so a commit with nothing
    // modified makes no accessor call at all. The optional ends the bracket when this function
    // returns.
    std::optional<AccessorBracket> bracket;
    forEachRun(cells_, begin, end, kModified, status, [&](uint64_t runBegin, uint64_t runEnd) {
        if (!bracket) {
            bracket.emplace(*accessor_, AccessorBracket::kWrite, status);
        }
        storeRun(runBegin, runEnd, *bracket, status);
    });
}

void MemoryWindow::loadRun(uint64_t begin, uint64_t end, AccessorBracket&, tStatus& status) {
    HeapArray<uint8_t> buffer;
    if (!buffer.allocateFilled(end - begin, 0, status) || begin == end) {
        return;
    }
    accessor_->read(begin, end - begin, buffer.data(), status);
    // A failed read leaves the cells as they were, modified ones included.
    if (status.isError()) {
        return;
    }
    for (uint64_t at = begin; at < end; ++at) {
        // Overwrites modified cells too, so a refresh discards this process's unstored writes in
        // the range.
        cells_[at] = Cell{kSynchronized, buffer[at - begin]};
    }
}

void MemoryWindow::loadUnloadedRuns(uint64_t begin, uint64_t end, tStatus& status) {
    std::optional<AccessorBracket> bracket;
    forEachRun(cells_, begin, end, kUnloaded, status, [&](uint64_t runBegin, uint64_t runEnd) {
        if (!bracket) {
            bracket.emplace(*accessor_, AccessorBracket::kRead, status);
        }
        loadRun(runBegin, runEnd, *bracket, status);
    });
}

void MemoryWindow::store(uint64_t begin, uint64_t end, bool force, tStatus& status) {
    if (status.isError()) {
        return;
    }
    if (!force) {
        storeModifiedRuns(begin, end, status);
        return;
    }
    // A forced commit sends the whole range out in one run, modified or not. commit has loaded
    // unloaded cells first, and writeAndCommit has just turned every unloaded cell modified, so no
    // 0xFF of an unloaded cell is written.
    AccessorBracket bracket(*accessor_, AccessorBracket::kWrite, status);
    storeRun(begin, end, bracket, status);
}

}  // namespace devicewindow
