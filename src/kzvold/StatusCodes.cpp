/*
 * Maps platform status codes to the spelling of their constants through a table built by a
 * stringizing macro; statusCodeName scans it in order.
 */
#include "kzvold/StatusCodes.h"

namespace nKZVOLDS100 {
namespace {

struct CodeName {
    int64_t code;
    const char* name;
};

// #constant stringizes the argument, so each name always matches its identifier; the entry for
// -52000 gets "kzvolderr_memoryFull".
#define KZVOLD_CODE_NAME(constant) \
    CodeName {                     \
        constant, #constant        \
    }

// A constant left out of this list has no name, and statusCodeName returns null for it.
constexpr CodeName kCodeNames[] = {
    KZVOLD_CODE_NAME(kzvolderr_memoryFull),
    KZVOLD_CODE_NAME(kzvolderr_featureUnsupported),
    KZVOLD_CODE_NAME(kzvolderr_softwareFaultVOLDInternalUseOnly),
    KZVOLD_CODE_NAME(kzvolderr_dynamicCastFailed),
    KZVOLD_CODE_NAME(kzvolderr_invalidParameter),
    KZVOLD_CODE_NAME(kzvolderr_resourceNotFound),
    KZVOLD_CODE_NAME(kzvolderr_operationTimedOut),
    KZVOLD_CODE_NAME(kzvolderr_osFault),
    KZVOLD_CODE_NAME(kzvolderr_operationInProgress),
    KZVOLD_CODE_NAME(kzvolderr_capacityExceeded),
    KZVOLD_CODE_NAME(kzvolderr_objectNameCollision),
    KZVOLD_CODE_NAME(kzvolderr_ownerDead),
    KZVOLD_CODE_NAME(kzvolderr_deadlock),
    KZVOLD_CODE_NAME(kzvolderr_bufferTooSmall),
    KZVOLD_CODE_NAME(kzvolderr_identifierRemoved),
    KZVOLD_CODE_NAME(kzvolderr_connectionAborted),
    KZVOLD_CODE_NAME(kzvolderr_ioError),
    KZVOLD_CODE_NAME(kzvolderr_tryAgain),
    KZVOLD_CODE_NAME(kzvolderr_accessDenied),
    KZVOLD_CODE_NAME(kzvolderr_resourceBusy),
};

#undef KZVOLD_CODE_NAME

}  // namespace

const char* statusCodeName(int64_t code) {
    // A linear scan where the first matching code wins, so a repeated code would return the
    // earlier name; codes not listed, 0 among them, give null.
    for (const CodeName& entry : kCodeNames) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    return nullptr;
}

}  // namespace nKZVOLDS100
