#pragma once

#include <cstddef>

#include "kzvold/tStatus.h"

namespace nKZVOLD000 {

// File and lines recorded by allocation failures of the platform memory routines.
inline constexpr char kMemoryFile[] = "kzvold/quarks/memory";
inline constexpr uint64_t kAllocateLine = 274;
inline constexpr uint64_t kAllocateArrayLine = 329;
inline constexpr uint64_t kStringAllocateLine = 393;

// Allocate without throwing. Null at once, without allocating, when the status holds an
// error; null with -52000 when memory is short.
void* allocateWithStatus(size_t size, nKZVOLDS100::tStatus& status);
void* allocateArrayWithStatus(size_t size, nKZVOLDS100::tStatus& status);

// Release what the matching allocation returned (null is fine); the status is not looked at.
void releaseWithStatus(void* block, nKZVOLDS100::tStatus& status);
void releaseArrayWithStatus(void* block, nKZVOLDS100::tStatus& status);

}  // namespace nKZVOLD000
