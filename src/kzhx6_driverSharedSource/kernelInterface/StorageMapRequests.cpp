// The storage-map requests of tInterfaceProxy_kzhx6.
#include "kzhx6_driverSharedSource/kernelInterface/RequestCodes.h"
#include "kzhx6_driverSharedSource/kernelInterface/RequestExchange.h"
#include "kzhx6_driverSharedSource/kernelInterface/tInterfaceProxy_kzhx6.h"

namespace kzhx6 {

using nKZVOLDS100::tStatus;
using wire::address;
using wire::blank;
using wire::callerCode;

namespace {

// Builds the FieldIn block shared by getElementCount and getElementSize: name address, length
// widened to 64 bits, the 32-bit field offset at 16 and the code at 20. No padding is needed
// within its 24 bytes.
wire::FieldIn field(const char* name, uint32_t nameLength, uint32_t fieldOffset,
                    const tStatus& status) {
    auto in = blank<wire::FieldIn>();
    in.name = address(name);
    in.nameLength = nameLength;
    in.fieldOffset = fieldOffset;
    in.code = callerCode(status);
    return in;
}

// Builds the RawIn block shared by setRaw and getRaw. data holds the source address for a set and
// the destination address for a get. The first index, element count and element size are copied as
// given, and no byte count is worked out here.
wire::RawIn raw(const char* name, uint32_t nameLength, uint32_t fieldOffset, uint64_t first,
                uint64_t count, const void* data, uint64_t elementSize, const tStatus& status) {
    auto in = blank<wire::RawIn>();
    in.name = address(name);
    in.nameLength = nameLength;
    in.fieldOffset = fieldOffset;
    in.index = first;
    in.count = count;
    in.data = address(data);
    in.elementSize = elementSize;
    in.code = callerCode(status);
    return in;
}

}  // namespace

// Like commitWindow, but for a whole map: name, length and the force byte, with no offset or size.
void tInterfaceProxy_kzhx6::commitStorageMap(const char* name, uint32_t nameLength, bool force,
                                             tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto in = blank<wire::CommitStorageMapIn>();
    in.name = address(name);
    in.nameLength = nameLength;
    in.force = force ? 1 : 0;
    in.code = callerCode(status);
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kCommitStorageMap, in, out, status);
}

// Yields 0 after an earlier error or a failed platform call, and otherwise the driver's 64-bit
// count.
uint64_t tInterfaceProxy_kzhx6::getStorageMapCount(tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    const auto in = wire::codeOnly(status);
    auto out = blank<wire::Uint64Out>();
    return KZHX6_EXCHANGE(request::kGetStorageMapCount, in, out, status) ? out.value : 0;
}

// As with copyWindowNames, only the buffer's address is sent, with no length.
void tInterfaceProxy_kzhx6::copyStorageMapNames(char* buffer, tStatus& status) {
    if (status.isError()) {
        return;
    }
    const auto in = wire::withAddress(address(buffer), status);
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kCopyStorageMapNames, in, out, status);
}

// Returns the driver's Uint64Out value, or 0 when status already held an error or the platform
// call failed.
uint64_t tInterfaceProxy_kzhx6::getElementCount(const char* name, uint32_t nameLength,
                                                uint32_t fieldOffset, tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    auto out = blank<wire::Uint64Out>();
    return KZHX6_EXCHANGE(request::kGetElementCount, field(name, nameLength, fieldOffset, status),
                          out, status)
               ? out.value
               : 0;
}

uint64_t tInterfaceProxy_kzhx6::getElementSize(const char* name, uint32_t nameLength,
                                               uint32_t fieldOffset, tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    auto out = blank<wire::Uint64Out>();
    return KZHX6_EXCHANGE(request::kGetElementSize, field(name, nameLength, fieldOffset, status),
                          out, status)
               ? out.value
               : 0;
}

void tInterfaceProxy_kzhx6::refreshStorageMap(const char* name, uint32_t nameLength,
                                              tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(request::kRefreshStorageMap, wire::named(name, nameLength, status), out, status);
}

// For example, writing 3 elements of 4 bytes starting at element 2 sends index 2, count 3 and
// elementSize 4 with the data address. The 12-byte total is never computed or checked here.
void tInterfaceProxy_kzhx6::setRaw(const char* name, uint32_t nameLength, uint32_t fieldOffset,
                                   uint64_t firstElement, uint64_t elementCount, const void* data,
                                   uint64_t elementSize, tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(
        request::kSetRaw,
        raw(name, nameLength, fieldOffset, firstElement, elementCount, data, elementSize, status),
        out, status);
}

// The output pointer goes into the same data slot that setRaw uses for its source.
void tInterfaceProxy_kzhx6::getRaw(const char* name, uint32_t nameLength, uint32_t fieldOffset,
                                   uint64_t firstElement, uint64_t elementCount, void* output,
                                   uint64_t elementSize, tStatus& status) {
    if (status.isError()) {
        return;
    }
    auto out = blank<wire::StatusOut>();
    KZHX6_EXCHANGE(
        request::kGetRaw,
        raw(name, nameLength, fieldOffset, firstElement, elementCount, output, elementSize, status),
        out, status);
}

// True only when the exchange went through and the driver's byte is nonzero. An earlier error, a
// failed platform call and an invalid checksum all give false, so only status tells them apart.
bool tInterfaceProxy_kzhx6::isChecksumValid(const char* name, uint32_t nameLength,
                                            tStatus& status) {
    if (status.isError()) {
        return false;
    }
    auto out = blank<wire::FlagOut>();
    return KZHX6_EXCHANGE(request::kIsChecksumValid, wire::named(name, nameLength, status), out,
                          status) &&
           out.value != 0;
}

}  // namespace kzhx6
