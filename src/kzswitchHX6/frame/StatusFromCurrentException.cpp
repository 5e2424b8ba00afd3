/*
 * Rethrows the exception being handled and matches it from the most specific type down, so every
 * kind of failure ends as a status without an exception escaping.
 */
#include "kzswitchHX6/frame/StatusFromCurrentException.h"

#include <exception>
#include <new>
#include <utility>

#include "atat/TranslateException.h"
#include "errors/Exception.h"

namespace kzswitchhx6 {

void statusFromCurrentException(kzerr::Status& status) noexcept {
    // Static locations are built once; their line refers to this definition, not to where the
    // failure arose.
    static const kzerr::ErrorLocation kOutOfMemoryLocation = {
        __FILE__, __LINE__, "kzswitchHX6", "Errors::outOfMemoryError"};
    static const kzerr::ErrorLocation kInternalErrorLocation = {
        __FILE__, __LINE__, "kzswitchHX6", "Errors::internalSoftwareError"};
    try {
        throw;
    } catch (kzerr::ExceptionBase& error) {
        status.mergeFrom(std::move(error.status()));
    } catch (const std::bad_alloc& error) {
        atat::detail::recordStandardException(status, kOutOfMemoryError, kOutOfMemoryLocation,
                                              error);
    } catch (const std::exception& error) {
        atat::detail::recordStandardException(status, kInternalSoftwareError,
                                              kInternalErrorLocation, error);
    } catch (...) {
        // Not a standard exception: nothing to describe it with but its being there.
        status.setError(kInternalSoftwareError, kInternalErrorLocation);
    }
}

}  // namespace kzswitchhx6
