/*
 * Throws NullRange's refusal of a NaN, with the rejected value recorded as invalid input and a
 * fixed comment.
 */
#include "atat/NullRange.h"

#include "errors/ErrorDetails.h"

namespace atat {

namespace {

const kzerr::ErrorLocation kNotANumberLocation = {"atat/ranges/NullRange", 78, "kzhx6",
                                                  "errorCode"};

}  // namespace

void raiseNotANumber(int32_t errorCode, double value) {
    kzerr::ErrorBuilder error(errorCode, kNotANumberLocation);
    // Recording the value lets the refusal show what was written.
    error.data()
        .addUsageFloat("kUsageTypeInvalidInput", value)
        .addComment("The input value is not a number.");
    error.raise();
}

}  // namespace atat
