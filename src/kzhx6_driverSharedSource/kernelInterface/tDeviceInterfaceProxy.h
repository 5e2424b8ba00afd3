#pragma once

#include <cstdint>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy.h"

namespace kzhx6 {
namespace nKZVOLD000 {

// Source file and lines that the device-file operations record with their failures.
inline constexpr char kDeviceFileSource[] =
    "kzhx6_driverSharedSource/kernelInterface/tDeviceInterfaceProxy";
inline constexpr uint64_t kOpenLine = 46;
inline constexpr uint64_t kRequestLine = 85;
inline constexpr uint64_t kReadLine = 105;
inline constexpr uint64_t kWriteLine = 123;
inline constexpr uint64_t kMapLine = 148;

// A module's device file reached through the driver port. Every failing system call becomes
// the platform code of its errno; nothing is retried here.
class tDeviceInterfaceProxy : public virtual iInterfaceProxy {
public:
    tDeviceInterfaceProxy() = default;
    ~tDeviceInterfaceProxy() override;

    void close() override;
    uint32_t request(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                     nKZVOLDS100::tStatus& status) override;
    int64_t read(void* buffer, uint64_t size, nKZVOLDS100::tStatus& status) override;
    int64_t write(const void* data, uint64_t size, nKZVOLDS100::tStatus& status) override;
    // Window w lies at w pages into the device file.
    void* map(uint16_t window, uint64_t length, int32_t mode, MemoryMapping& mapping,
              nKZVOLDS100::tStatus& status) override;
    void unmap(MemoryMapping& mapping) override;

    virtual bool isOpen() const { return descriptor_ != -1; }
    // Opens the device file for reading and writing; a failure leaves the proxy closed.
    virtual void open(const char* path, nKZVOLDS100::tStatus& status);

private:
    int32_t descriptor_ = -1;
};

}  // namespace nKZVOLD000
}  // namespace kzhx6
