/*
 * Raises KZHX6_ERR_NULL_POINTER errors. requirePointer returns quietly for a non-null pointer,
 * passes a named null to raiseNullPointer with a generated comment, and raises an uncommented
 * error for an unnamed one.
 */
#include "kzhx6/session/NullPointer.h"

#include <string>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzhx6/session/ErrorCodes.h"

namespace kzhx6 {

void requirePointer(const void* pointer, const char* variableName) {
    if (pointer != nullptr) {
        return;
    }
    // raiseNullPointer never returns, so a named null never reaches the uncommented error below.
    if (variableName != nullptr) {
        raiseNullPointer((std::string("Null Pointer - variable name: ") + variableName).c_str());
    }
    kzerr::ErrorBuilder error(KZHX6_ERR_NULL_POINTER, KZ_ERROR_LOCATION("KZHX6_ERR_NULL_POINTER"));
    error.data();
    error.raise();
}

void raiseNullPointer(const char* comment) {
    kzerr::ErrorBuilder error(KZHX6_ERR_NULL_POINTER, KZ_ERROR_LOCATION("KZHX6_ERR_NULL_POINTER"));
    error.data().addComment(comment);
    error.raise();
}

}  // namespace kzhx6
