#pragma once

#include <cstdint>

#include "MappedModule.h"
#include "kzvold/DeviceInterfaceRequest.h"

namespace kzdriver {
namespace detail {

// Answers one request to a module as the driver would: 0, or -errno when the call fails
// (ENOTTY for a request the stand-in does not serve).
int answerRequest(MappedModule& module, uint32_t code,
                  kzhx6::nKZVOLD000::DeviceInterfaceRequest& block);

// Maps window 1, the live switch-state buffer; only the bytes of the current buffer size.
void* mapSwitchState(MappedModule& module, int fd, uint64_t offset, uint64_t length, bool writable,
                     int& error);

}  // namespace detail
}  // namespace kzdriver
