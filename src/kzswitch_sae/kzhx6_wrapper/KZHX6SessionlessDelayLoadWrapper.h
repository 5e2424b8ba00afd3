#pragma once

#include <cstdint>

#include "errors/Exception.h"
#include "kzswitch_sae/kzhx6_wrapper/KZHX6SessionlessLibrary.h"

namespace kzhx6_wrapper {

// Calls the functions of a resolved core library with a status record of its own and raises a
// failing status as kzerr::Exception with the library's details; a warning counts as success.
class KZHX6SessionlessDelayLoadWrapper {
public:
    // library: not owned; every function resolved.
    explicit KZHX6SessionlessDelayLoadWrapper(const KZHX6SessionlessLibrary& library)
        : library_(library) {}
    KZHX6SessionlessDelayLoadWrapper(const KZHX6SessionlessDelayLoadWrapper&) = delete;
    KZHX6SessionlessDelayLoadWrapper& operator=(const KZHX6SessionlessDelayLoadWrapper&) = delete;

    void reset(const char* interfacePath, const char* topology) {
        invoke<Function::reset>(interfacePath, topology);
    }
    void selfTest(const char* interfacePath) { invoke<Function::selfTest>(interfacePath); }

    // Any other function, with its arguments before the status record.
    template <Function F, typename... Arguments>
    void invoke(Arguments... arguments) const {
        kzerr::ThrowingStatus status;
        const int32_t code =
            library_.call<F>(arguments..., reinterpret_cast<kzerr_Status*>(
                                                static_cast<kzerr::Status*>(&status)));
        // A library that answers an error without recording it still fails the call.
        if (code < 0 && !status.isError()) {
            status.setCode(code);
        }
    }

private:
    const KZHX6SessionlessLibrary& library_;
};

}  // namespace kzhx6_wrapper
