// The device-window requests of tInterfaceProxy_kzhx6.
#include "kzhx6_driverSharedSource/kernelInterface/RequestCodes.h"
#include "kzhx6_driverSharedSource/kernelInterface/RequestExchange.h"
#include "kzhx6_driverSharedSource/kernelInterface/tInterfaceProxy_kzhx6.h"

namespace kzhx6 {

using nKZVOLDS100::tStatus;
using wire::address;
using wire::blank;
using wire::callerCode;

// A name travels as a pointer and a length, not as copied text: the block holds the name's
// address, and the 32-bit length is widened into a 64-bit slot. force becomes a single 0 or 1 byte
// at offset 32, just before the code at 36.
void tInterfaceProxy_kzhx6::commitWindow(const char* name, uint32_t nameLength, uint64_t offset,
                                         uint64_t size, bool force, tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto in = blank<wire::CommitWindowIn>();
    in.name = address(name);
    in.nameLength = nameLength;
    in.offset = offset;
    in.size = size;
    in.force = force ? 1 : 0;
    in.code = callerCode(status);
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kCommitWindow, in, out, status);
}

// Yields 0 both when status already held an error and when the platform call failed, so a zero
// count means something only when status is not an error.
uint64_t tInterfaceProxy_kzhx6::getWindowCount(tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    const auto in = wire::codeOnly(status);
    auto out = blank<wire::Uint64Out>();
    return KZHX6_EXCHANGE(request::kGetWindowCount, in, out, status) ? out.value : 0;
}

// Only the buffer's address is sent. The block has no length field, so nothing here tells the
// driver how large the buffer is.
void tInterfaceProxy_kzhx6::copyWindowNames(char* buffer, tStatus& status) {
    if (status.isError()) {
        return;
    }
    const auto in = wire::withAddress(address(buffer), status);
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kCopyWindowNames, in, out, status);
}

// Uses the shared NameIn block. The window size comes back in a Uint64Out, or 0 after an earlier
// error or a failed call.
uint64_t tInterfaceProxy_kzhx6::getWindowSize(const char* name, uint32_t nameLength,
                                              tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    const auto in = wire::named(name, nameLength, status);
    auto out = blank<wire::Uint64Out>();
    return KZHX6_EXCHANGE(request::kGetWindowSize, in, out, status) ? out.value : 0;
}

// Both the name and the data go into the block only as addresses. Offset and size are sent exactly
// as given.
void tInterfaceProxy_kzhx6::writeRange(const char* name, uint32_t nameLength, const void* data,
                                       uint64_t offset, uint64_t size, bool force,
                                       tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto in = blank<wire::WriteRangeIn>();
    in.name = address(name);
    in.nameLength = nameLength;
    in.data = address(data);
    in.offset = offset;
    in.size = size;
    in.force = force ? 1 : 0;
    in.code = callerCode(status);
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kWriteRange, in, out, status);
}

// Builds the same ReadRangeIn block as readRange; the two differ only in the request number sent.
void tInterfaceProxy_kzhx6::refreshAndReadRange(const char* name, uint32_t nameLength,
                                                uint64_t offset, uint64_t size, void* output,
                                                tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto in = blank<wire::ReadRangeIn>();
    in.name = address(name);
    in.nameLength = nameLength;
    in.offset = offset;
    in.size = size;
    in.output = address(output);
    in.code = callerCode(status);
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kRefreshAndReadRange, in, out, status);
}

// Has the same fields as writeRange without force, so WriteCachedRangeIn puts the code at offset
// 40, followed by four padding bytes.
void tInterfaceProxy_kzhx6::writeCachedRange(const char* name, uint32_t nameLength,
                                             const void* data, uint64_t offset, uint64_t size,
                                             tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto in = blank<wire::WriteCachedRangeIn>();
    in.name = address(name);
    in.nameLength = nameLength;
    in.data = address(data);
    in.offset = offset;
    in.size = size;
    in.code = callerCode(status);
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kWriteCachedRange, in, out, status);
}

void tInterfaceProxy_kzhx6::readRange(const char* name, uint32_t nameLength, uint64_t offset,
                                      uint64_t size, void* output, tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto in = blank<wire::ReadRangeIn>();
    in.name = address(name);
    in.nameLength = nameLength;
    in.offset = offset;
    in.size = size;
    in.output = address(output);
    in.code = callerCode(status);
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kReadRange, in, out, status);
}

// Carries no data pointer: only the name, length, offset and size reach the driver.
void tInterfaceProxy_kzhx6::refreshRange(const char* name, uint32_t nameLength, uint64_t offset,
                                         uint64_t size, tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto in = blank<wire::RefreshRangeIn>();
    in.name = address(name);
    in.nameLength = nameLength;
    in.offset = offset;
    in.size = size;
    in.code = callerCode(status);
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kRefreshRange, in, out, status);
}

}  // namespace kzhx6
