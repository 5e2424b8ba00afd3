/*
 * Implements the device-file proxy on top of the kzport functions. open keeps a single descriptor,
 * which request, read, write and map all use. Each of those operations returns early when status
 * already holds an error. A negative or null result from the port is turned by recordErrno into a
 * platform status, tagged with this file's source name and a fixed line constant. close and unmap
 * take no status, and each acts only when it holds something to release.
 */
#include "kzhx6_driverSharedSource/kernelInterface/tDeviceInterfaceProxy.h"

#include <fcntl.h>
#include <unistd.h>

#include "kzvold/DriverPort.h"
#include "kzvold/ErrnoStatus.h"

namespace kzhx6 {
namespace nKZVOLD000 {
namespace {

// Each caller passes in one of the header's fixed k…Line constants as the line.
void recordErrno(nKZVOLDS100::tStatus& status, int error, uint64_t line) {
    status.set(errnoToStatus(error), nKZVOLDS100::kComponentName, kDeviceFileSource, line);
}

}  // namespace

tDeviceInterfaceProxy::~tDeviceInterfaceProxy() {
    close();
}

void tDeviceInterfaceProxy::open(const char* path, nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return;
    }
    // Closing first means a reopen never leaks the old descriptor. It also means a failed open
    // leaves the proxy closed rather than still pointing at the old file.
    close();
    // O_CLOEXEC keeps the descriptor out of any program started through exec.
    const int result = kzport::open(path, O_RDWR | O_CLOEXEC);
    if (result < 0) {
        recordErrno(status, -result, kOpenLine);
        return;
    }
    descriptor_ = result;
}

void tDeviceInterfaceProxy::close() {
    if (isOpen()) {
        kzport::close(descriptor_);
        descriptor_ = -1;
    }
}

uint32_t tDeviceInterfaceProxy::request(uint32_t code, const void* in, uint32_t inSize, void* out,
                                        uint32_t outSize, nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    // The block starts zeroed. If the driver fills nothing in, returnedSize stays 0.
    DeviceInterfaceRequest block{};
    block.input = reinterpret_cast<uintptr_t>(in);
    block.output = reinterpret_cast<uintptr_t>(out);
    block.inputSize = inSize;
    block.outputSize = outSize;
    const int result = kzport::request(descriptor_, code, block);
    if (result < 0) {
        recordErrno(status, -result, kRequestLine);
    }
    // The count is returned even after a failed request, so callers should check status first.
    return block.returnedSize;
}

int64_t tDeviceInterfaceProxy::read(void* buffer, uint64_t size, nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    const int64_t result = kzport::read(descriptor_, buffer, size);
    if (result < 0) {
        recordErrno(status, static_cast<int>(-result), kReadLine);
        // An error raised here returns -1, while an earlier error returns 0. Only status tells a
        // failed read apart from one that read nothing.
        return -1;
    }
    return result;
}

int64_t tDeviceInterfaceProxy::write(const void* data, uint64_t size,
                                     nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    const int64_t result = kzport::write(descriptor_, data, size);
    if (result < 0) {
        recordErrno(status, static_cast<int>(-result), kWriteLine);
        return -1;
    }
    return result;
}

void* tDeviceInterfaceProxy::map(uint16_t window, uint64_t length, int32_t mode,
                                 MemoryMapping& mapping, nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return nullptr;
    }
    // Window w lies w pages into the file. With 4096-byte pages, window 3 starts at offset 12288.
    const uint64_t offset = window * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    int error = 0;
    void* address = kzport::map(descriptor_, offset, length, mode == kMapReadWrite, error);
    if (address == nullptr) {
        recordErrno(status, error, kMapLine);
        // On failure, length is left as it was. A null address is what marks the mapping as empty.
        mapping.address = nullptr;
        return nullptr;
    }
    mapping.address = address;
    mapping.length = length;
    return address;
}

void tDeviceInterfaceProxy::unmap(MemoryMapping& mapping) {
    if (mapping.address != nullptr) {
        kzport::unmap(mapping.address, mapping.length);
        // Clearing address makes a second unmap of the same mapping do nothing.
        mapping.address = nullptr;
    }
}

}  // namespace nKZVOLD000
}  // namespace kzhx6
