/*
 * Raises NotSettable's refusal through raiseAttributeError, picking one of two fixed error
 * locations by which hook refused.
 */
#include "atat/NotSettable.h"

#include "atat/AttributeErrors.h"

namespace atat {

namespace {

// The two locations differ only in their second field, which tells a refusal in beforeSet from one
// in afterSet.
const kzerr::ErrorLocation kBeforeSetLocation = {"atat/attributes/NotSettable", 62, "kzhx6",
                                                 "errorCode"};
const kzerr::ErrorLocation kAfterSetLocation = {"atat/attributes/NotSettable", 70, "kzhx6",
                                                "errorCode"};

}  // namespace

void raiseNotSettable(int32_t errorCode, bool fromAfterSet, int32_t id, const char* channelName) {
    raiseAttributeError(errorCode, fromAfterSet ? kAfterSetLocation : kBeforeSetLocation, id,
                        channelName);
}

}  // namespace atat
