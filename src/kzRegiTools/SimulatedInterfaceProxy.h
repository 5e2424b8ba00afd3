#pragma once

#include <cstdint>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy.h"
#include "kzvold/tStatus.h"

namespace kzregitools {

// The base of every simulated module proxy. A simulated module has no device file: close and
// unmap do nothing, while raw requests, reads, writes and maps fail with -52002 unless a
// derived proxy serves them.
class SimulatedInterfaceProxy : public virtual kzhx6::nKZVOLD000::iInterfaceProxy {
public:
    void close() override {}
    uint32_t request(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                     nKZVOLDS100::tStatus& status) override;
    // -1 with -52002.
    int64_t read(void* buffer, uint64_t size, nKZVOLDS100::tStatus& status) override;
    int64_t write(const void* data, uint64_t size, nKZVOLDS100::tStatus& status) override;
    // Null with -52002; the mapping is left empty.
    void* map(uint16_t window, uint64_t length, int32_t mode,
              kzhx6::nKZVOLD000::MemoryMapping& mapping, nKZVOLDS100::tStatus& status) override;
    void unmap(kzhx6::nKZVOLD000::MemoryMapping& /*mapping*/) override {}
};

}  // namespace kzregitools
