/*
 * Raises the buffer views' refusals, each with its own code, location and comment text.
 * raiseNullBuffer goes through the shared null-pointer refusal instead.
 */
#include "sass/switchstate/BufferWrapperErrors.h"

#include <cstdint>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/switchstate/SwitchStateErrors.h"
#include "sass/utility/ErrorCodes.h"
#include "sass/utility/stringUtilities.h"

namespace sass {

void raiseNullBuffer() {
    raiseNullPointer("buffer");
}

// One refusal covers both a zero capacity and a capacity below the size that is required.
void raiseInsufficientCapacity() {
    kzerr::ErrorBuilder error(errorBufferWrapperInsufficientCapacity,
                              KZ_ERROR_LOCATION("errorBufferWrapperInsufficientCapacity"));
    error.data().addComment("Capacity cannot be zero or less than required size.");
    error.raise();
}

// For adding to a view whose elements already fill its capacity.
void raiseBufferIsFull() {
    kzerr::ErrorBuilder error(errorBufferWrapperBufferIsFull,
                              KZ_ERROR_LOCATION("errorBufferWrapperBufferIsFull"));
    error.data().addComment("Array is full.");
    error.raise();
}

void raiseInvalidPosition() {
    kzerr::ErrorBuilder error(errorBufferWrapperInvalidPosition,
                              KZ_ERROR_LOCATION("errorBufferWrapperInvalidPosition"));
    error.data().addComment("Invalid iterator position.");
    error.raise();
}

// For two views whose capacities differ.
void raiseDataMismatch() {
    kzerr::ErrorBuilder error(errorBufferWrapperDataMismatch,
                              KZ_ERROR_LOCATION("errorBufferWrapperDataMismatch"));
    error.data().addComment("Capacities do not match.");
    error.raise();
}

// Reuses the invalid-position code but adds the offending index as a usage value, so the report
// shows which element was asked for.
void raiseIndexBeyondCapacity(size_t index) {
    kzerr::ErrorBuilder error(errorBufferWrapperInvalidPosition,
                              KZ_ERROR_LOCATION("errorBufferWrapperInvalidPosition"));
    error.data()
        .addUsageUInt64("kUsageTypeInvalidValue", static_cast<uint64_t>(index))
        .addComment("Index is beyond capacity.");
    error.raise();
}

}  // namespace sass
