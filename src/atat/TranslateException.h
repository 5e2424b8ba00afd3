#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <utility>

#include "errors/Exception.h"
#include "errors/JsonText.h"
#include "errors/Status.h"
#include "kzvold/StatusCodes.h"

namespace atat {

// The codes of translateException in the platform layer.
struct PlatformErrors {
    static constexpr int32_t outOfMemoryError =
        static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull);
    static constexpr int32_t internalSoftwareError =
        static_cast<int32_t>(nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly);
};

namespace detail {

// Records a standard exception under the code; its what() text goes into "std_exception_what".
inline void recordStandardException(kzerr::Status& status, int32_t code,
                                    const kzerr::ErrorLocation& location,
                                    const std::exception& error) {
    if (status.setError(code, location)) {
        kzerr::JsonText::addString(status.appendPoint(2), "std_exception_what", error.what(),
                                   status.growHandler());
    }
}

}  // namespace detail

// Turns the exception being handled into the status (whose precedence rule keeps an error it
// already holds). Call only inside a catch handler. A kzerr exception keeps its own code and
// details; memory exhaustion and other standard exceptions get the policy's codes; anything
// else is not caught and leaves this function.
template <typename Errors = PlatformErrors>
void translateException(kzerr::Status& status) {
    static const kzerr::ErrorLocation kOutOfMemoryLocation = {
        "atat/translateException/translateException", 48, "kzhx6", "Errors::outOfMemoryError"};
    static const kzerr::ErrorLocation kInternalErrorLocation = {
        "atat/translateException/translateException", 57, "kzhx6", "Errors::internalSoftwareError"};
    try {
        throw;
    } catch (kzerr::ExceptionBase& error) {
        status.mergeFrom(std::move(error.status()));
    } catch (const std::bad_alloc& error) {
        detail::recordStandardException(status, Errors::outOfMemoryError, kOutOfMemoryLocation,
                                        error);
    } catch (const std::exception& error) {
        detail::recordStandardException(status, Errors::internalSoftwareError,
                                        kInternalErrorLocation, error);
    }
}

}  // namespace atat
