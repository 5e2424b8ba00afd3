#pragma once

#include "kzhx6.h"

namespace gddataconv {

// Owner of one host string handle, disposed through the host when the owner ends.
class AutoLStrHandle {
public:
    AutoLStrHandle() = default;
    explicit AutoLStrHandle(kzhx6_HostStringHandle handle) : handle_(handle) {}
    virtual ~AutoLStrHandle();

    AutoLStrHandle(const AutoLStrHandle&) = delete;
    AutoLStrHandle& operator=(const AutoLStrHandle&) = delete;

    kzhx6_HostStringHandle get() const { return handle_; }

    // Hands the handle to the caller and forgets it.
    kzhx6_HostStringHandle release() {
        kzhx6_HostStringHandle handle = handle_;
        handle_ = nullptr;
        return handle;
    }

    // The held handle's variable, as the output argument of a host function; a handle held
    // before is disposed first so that the host's store cannot lose it.
    kzhx6_HostStringHandle* address();

private:
    void dispose() noexcept;

    kzhx6_HostStringHandle handle_ = nullptr;
};

}  // namespace gddataconv
