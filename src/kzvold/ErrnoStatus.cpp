/*
 * Maps errno values to platform status codes through a 131-entry table built at compile time.
 * makeTable first fills every slot with the osFault code, then writes each row of kRows over its
 * own slot. errnoToStatus checks the range and indexes the table, so each lookup is constant time
 * and needs no start-up work.
 */
#include "kzvold/ErrnoStatus.h"

#include <array>
#include <cstddef>

#include "kzvold/StatusCodes.h"

namespace kzhx6 {
namespace nKZVOLD000 {
namespace {

// Must exceed the largest errno in kRows: a row of 131 or more would index past the table inside
// makeTable, which fails constant evaluation and so stops the build.
constexpr int kTableSize = 131;  // errno 0 to 130

// Codes are held as int64_t to match the constants and narrowed to int32_t in makeTable; every
// listed code fits.
struct Row {
    int error;
    int64_t code;
};

// The numbers are spelled out: the table is the Linux x86-64 numbering, whatever the host.
constexpr Row kRows[] = {
    {0, 0},
    {1, nKZVOLDS100::kzvolderr_accessDenied},           // EPERM
    {13, nKZVOLDS100::kzvolderr_accessDenied},          // EACCES
    {30, nKZVOLDS100::kzvolderr_accessDenied},          // EROFS
    {2, nKZVOLDS100::kzvolderr_resourceNotFound},       // ENOENT
    {3, nKZVOLDS100::kzvolderr_resourceNotFound},       // ESRCH
    {6, nKZVOLDS100::kzvolderr_resourceNotFound},       // ENXIO
    {9, nKZVOLDS100::kzvolderr_resourceNotFound},       // EBADF
    {19, nKZVOLDS100::kzvolderr_resourceNotFound},      // ENODEV
    {4, nKZVOLDS100::kzvolderr_tryAgain},               // EINTR
    {104, nKZVOLDS100::kzvolderr_tryAgain},             // ECONNRESET
    {5, nKZVOLDS100::kzvolderr_ioError},                // EIO
    {32, nKZVOLDS100::kzvolderr_ioError},               // EPIPE
    {74, nKZVOLDS100::kzvolderr_ioError},               // EBADMSG
    {12, nKZVOLDS100::kzvolderr_memoryFull},            // ENOMEM
    {23, nKZVOLDS100::kzvolderr_memoryFull},            // ENFILE
    {24, nKZVOLDS100::kzvolderr_memoryFull},            // EMFILE
    {16, nKZVOLDS100::kzvolderr_resourceBusy},          // EBUSY
    {17, nKZVOLDS100::kzvolderr_objectNameCollision},   // EEXIST
    {98, nKZVOLDS100::kzvolderr_objectNameCollision},   // EADDRINUSE
    {22, nKZVOLDS100::kzvolderr_invalidParameter},      // EINVAL
    {25, nKZVOLDS100::kzvolderr_featureUnsupported},    // ENOTTY
    {95, nKZVOLDS100::kzvolderr_featureUnsupported},    // ENOTSUP
    {28, nKZVOLDS100::kzvolderr_capacityExceeded},      // ENOSPC
    {75, nKZVOLDS100::kzvolderr_capacityExceeded},      // EOVERFLOW
    {35, nKZVOLDS100::kzvolderr_deadlock},              // EDEADLK
    {37, nKZVOLDS100::kzvolderr_deadlock},              // ENOLCK
    {43, nKZVOLDS100::kzvolderr_identifierRemoved},     // EIDRM
    {103, nKZVOLDS100::kzvolderr_connectionAborted},    // ECONNABORTED
    {105, nKZVOLDS100::kzvolderr_bufferTooSmall},       // ENOBUFS
    {110, nKZVOLDS100::kzvolderr_operationTimedOut},    // ETIMEDOUT
    {114, nKZVOLDS100::kzvolderr_operationInProgress},  // EALREADY
    {115, nKZVOLDS100::kzvolderr_operationInProgress},  // EINPROGRESS
    {130, nKZVOLDS100::kzvolderr_ownerDead},            // EOWNERDEAD
};

// Rows are applied in order, so a repeated errno would take its later row. The {0, 0} row makes
// errno 0 give success instead of osFault.
constexpr std::array<int32_t, kTableSize> makeTable() {
    std::array<int32_t, kTableSize> table{};
    for (int32_t& code : table) {
        code = static_cast<int32_t>(nKZVOLDS100::kzvolderr_osFault);
    }
    for (const Row& row : kRows) {
        table[static_cast<size_t>(row.error)] = static_cast<int32_t>(row.code);
    }
    return table;
}

// Built during compilation, so no code runs at start-up to fill it.
constexpr std::array<int32_t, kTableSize> kTable = makeTable();

}  // namespace

int32_t errnoToStatus(int error) {
    // Out-of-range values skip the table: errnoToStatus(200) and errnoToStatus(-1) both give
    // -52008, while errnoToStatus(13) gives -52026 from its row.
    if (error < 0 || error >= kTableSize) {
        return static_cast<int32_t>(nKZVOLDS100::kzvolderr_osFault);
    }
    return kTable[static_cast<size_t>(error)];
}

}  // namespace nKZVOLD000
}  // namespace kzhx6
