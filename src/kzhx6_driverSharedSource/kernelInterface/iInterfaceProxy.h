#pragma once

#include <cstdint>

#include "kzvold/tStatus.h"

namespace kzhx6 {
namespace nKZVOLD000 {

// A mapped memory window, owned by the caller; released through the unmap of the proxy that
// filled it.
struct MemoryMapping {
    void* address = nullptr;  // null when nothing is mapped
    uint64_t length = 0;
};

// Mode of map: readable and writable. Any other mode maps read-only.
inline constexpr int32_t kMapReadWrite = 1;

// The generic interface to a module's device file: requests, plain reads and writes, windows.
class iInterfaceProxy {
public:
    virtual ~iInterfaceProxy() = default;

    virtual void close() = 0;
    // Returns the byte count the driver reported.
    virtual uint32_t request(uint32_t code, const void* in, uint32_t inSize, void* out,
                             uint32_t outSize, nKZVOLDS100::tStatus& status) = 0;
    virtual int64_t read(void* buffer, uint64_t size, nKZVOLDS100::tStatus& status) = 0;
    virtual int64_t write(const void* data, uint64_t size, nKZVOLDS100::tStatus& status) = 0;
    virtual void* map(uint16_t window, uint64_t length, int32_t mode, MemoryMapping& mapping,
                      nKZVOLDS100::tStatus& status) = 0;
    virtual void unmap(MemoryMapping& mapping) = 0;

protected:
    iInterfaceProxy() = default;
    iInterfaceProxy(const iInterfaceProxy&) = delete;
    iInterfaceProxy& operator=(const iInterfaceProxy&) = delete;
};

}  // namespace nKZVOLD000
}  // namespace kzhx6
