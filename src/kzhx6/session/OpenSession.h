#pragma once

#include <cstdint>

#include "errors/Status.h"

namespace kzhx6 {

// The three ways of opening a session, each run in the export frame and entirely under the
// session table's lock. On failure *sessionHandlePtr is 0 (untouched when the pointer check
// failed) and nothing stays open.

// A real module by interface path.
int32_t openSession(const char* interfacePath, uint64_t* sessionHandlePtr,
                    kzerr::Status* status) noexcept;

// A simulated module of the topology (letter case free). resourceName: null, a name, or an empty
// text that receives the generated name and its NUL (37 bytes), also when the open fails later.
int32_t openSimulated(char* resourceName, const char* topology, uint64_t* sessionHandlePtr,
                      kzerr::Status* status) noexcept;

// A simulated session that starts from a real module's switch state, under a generated name.
int32_t openSimulatedWithDeviceState(const char* interfacePath, uint64_t* sessionHandlePtr,
                                     kzerr::Status* status) noexcept;

}  // namespace kzhx6
