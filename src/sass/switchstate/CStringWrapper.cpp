/*
 * Checks a fixed-capacity character array on construction and replaces its text in set. When a
 * change log is given, set notes the bytes it writes before writing them.
 */
#include "sass/switchstate/CStringWrapper.h"

#include <cstring>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/switchstate/SwitchStateErrors.h"
#include "sass/utility/ErrorCodes.h"
#include "sass/utility/stringUtilities.h"

namespace sass {
CStringWrapper::CStringWrapper(char* charArray, size_t capacity, SwitchStateChangeLog* changes)
    : capacity_(capacity), charArray_(charArray), changes_(changes) {
    if (charArray == nullptr) {
        raiseNullPointer("charArray");
    }
    if (capacity == 0) {
        kzerr::ErrorBuilder error(errorStringArrayWrapperCapacityIsZero,
                                  KZ_ERROR_LOCATION("errorStringArrayWrapperCapacityIsZero"));
        error.data().addComment("Capacity cannot be zero.");
        error.raise();
    }
    // Searching the whole capacity ensures c_str() ends inside the array; capacity 4 holding
    // "abcd" without a NUL is refused.
    if (std::memchr(charArray, '\0', capacity) == nullptr) {
        kzerr::ErrorBuilder error(errorStringArrayWrapperMalformedString,
                                  KZ_ERROR_LOCATION("errorStringArrayWrapperMalformedString"));
        error.data().addComment("Malformed string received.");
        error.raise();
    }
}

void CStringWrapper::set(const char* text) {
    if (text == nullptr) {
        raiseNullPointer("charArray");
    }
    // strnlen: the text may be longer than anything the array could hold.
    const size_t length = strnlen(text, capacity_);
    // The NUL must fit too, so capacity 8 takes at most 7 characters; a text of length 8 or more
    // is refused.
    if (length >= capacity_) {
        kzerr::ErrorBuilder error(errorStringArrayWrapperInvalidInput,
                                  KZ_ERROR_LOCATION("errorStringArrayWrapperInvalidInput"));
        error.data().addComment("Input string is larger than capacity.");
        error.raise();
    }
    // The log is noted before the copy and covers only the text and its NUL, since the bytes after
    // them are left unchanged.
    if (changes_ != nullptr) {
        changes_->note(charArray_, length + 1);
    }
    std::memcpy(charArray_, text, length + 1);
}

}  // namespace sass
