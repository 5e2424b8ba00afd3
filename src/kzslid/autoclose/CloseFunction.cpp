/*
 * Keeps the process-wide close function in an atomic, so setting and calling it may happen on
 * different threads.
 */
#include "kzslid/autoclose/CloseFunction.h"

#include <atomic>

namespace kzslid {
namespace {

std::atomic<CloseCallback> closeFunction{nullptr};

}  // namespace

void setCloseFunction(CloseCallback function) { closeFunction = function; }

int32_t autoCloseCallback(uint32_t sessionHandle) {
    // The function is loaded once, so a concurrent replacement cannot slip in between the null
    // check and the call. The result is 0 when no function is set.
    const CloseCallback function = closeFunction;
    return function != nullptr ? function(sessionHandle) : 0;
}

}  // namespace kzslid
