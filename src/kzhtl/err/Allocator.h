#pragma once

#include <cstdint>

#include "errors/ErrorLocation.h"
#include "errors/Status.h"
#include "kzhtl/BasicString.h"

namespace kzhtl {
namespace err {

// Allocator policy reporting into a kzerr::Status; an overflow and a shortage of memory are
// both memory-full at one location.
struct Allocator {
    using StatusType = kzerr::Status;

    static const kzerr::ErrorLocation kMemoryFullLocation;

    static bool failed(const StatusType& status) { return status.isError(); }
    static char* allocate(uint64_t bytes, StatusType& status);
    static void release(char* block);
    static void reportOverflow(StatusType& status);
};

using String = BasicString<Allocator>;

}  // namespace err
}  // namespace kzhtl
