// The test program's global operator new and delete, which can slow down the making of a
// notification handler. Kept in its own file so that no allocation is inlined next to them.
#include "sysapi/SlowHandlerAllocation.h"

#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "kzcom/ComObject.h"
#include "sysapix/framework/NotificationHandler.h"

namespace sysapitest {
std::atomic<bool> slowHandlerAllocation{false};
}  // namespace sysapitest

void* operator new(std::size_t size) {
    if (size == sizeof(CKZComObject<sysapix::CpqNotificationHandler>) &&
        sysapitest::slowHandlerAllocation) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
