#pragma once

#include <cstddef>
#include <cstdint>

namespace kzhx6 {
namespace nKZVOLD000 {

// The block whose address is the third argument of the request ioctl (little endian).
struct DeviceInterfaceRequest {
    uint64_t input;         // address of the input buffer
    uint64_t output;        // address of the output buffer
    uint32_t inputSize;     // bytes
    uint32_t outputSize;    // bytes
    uint32_t returnedSize;  // zero before the call; the driver stores the bytes it returned
    uint32_t reserved;      // zero
};

static_assert(sizeof(DeviceInterfaceRequest) == 32, "the request block is 32 bytes");
static_assert(offsetof(DeviceInterfaceRequest, output) == 8, "request block layout");
static_assert(offsetof(DeviceInterfaceRequest, inputSize) == 16, "request block layout");
static_assert(offsetof(DeviceInterfaceRequest, outputSize) == 20, "request block layout");
static_assert(offsetof(DeviceInterfaceRequest, returnedSize) == 24, "request block layout");

}  // namespace nKZVOLD000
}  // namespace kzhx6
