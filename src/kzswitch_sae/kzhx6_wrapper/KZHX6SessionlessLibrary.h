#pragma once

#include <array>
#include <cstdint>

#include "errors/Status.h"
#include "kzswitch_sae/kzhx6_wrapper/SessionlessFunctions.h"

namespace kzhx6_wrapper {

// The addresses of the twenty functions in one loaded core library; null until resolved.
class KZHX6SessionlessLibrary {
public:
    // Looks every name up, also after a miss, and merges each lookup's status into `status`, so
    // that the first missing name is the one reported.
    void resolve(void* handle, kzerr::Status& status);

    bool resolved(Function function) const {
        return addresses_[static_cast<size_t>(function)] != nullptr;
    }

    // Calls a resolved function with the caller's arguments, the status record last.
    template <Function F, typename... Arguments>
    int32_t call(Arguments... arguments) const {
        const auto function = reinterpret_cast<typename FunctionTraits<F>::Pointer>(
            addresses_[static_cast<size_t>(F)]);
        return function(arguments...);
    }

private:
    std::array<void*, kFunctionCount> addresses_{};
};

}  // namespace kzhx6_wrapper
