#include "kzhx6/gddataconv/AutoLStrHandle.h"

#include "kzhx6/gddataconv/HostFunctions.h"

namespace gddataconv {

AutoLStrHandle::~AutoLStrHandle() {
    dispose();
}

kzhx6_HostStringHandle* AutoLStrHandle::address() {
    dispose();
    return &handle_;
}

void AutoLStrHandle::dispose() noexcept {
    // Only the host makes handles, so without it there is nothing to free.
    if (handle_ != nullptr && DSDisposeHandle != nullptr) {
        DSDisposeHandle(handle_);
    }
    handle_ = nullptr;
}

}  // namespace gddataconv
