/*
 * Turns a path status into the code that refuses an action, and raises that code unless the status
 * fits the action. A connect needs kPathAvailable and a disconnect needs kPathExists. Every
 * refusal carries the connection-list elaboration.
 */
#include "sass/apis/PathStatusCheck.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/apis/ChannelErrors.h"
#include "sass/apis/PathStatus.h"
#include "sass/inputProcessor/InputErrors.h"
#include "sass/switchstate/ChannelAction.h"

namespace sass {

int32_t codeForPathStatus(int32_t status) {
    // kPathFree and any value outside 1 to 8 fall to the default and give errorUnknownPathStatus.
    switch (status) {
        case kPathAvailable:  // a disconnect of what is not connected
            return seas_constants::ERR_NO_SUCH_PATH;
        case kPathExists:
            return seas_constants::ERR_EXPLICIT_CONNECTION_EXISTS;
        case kPathUnsupported:
            return seas_constants::ERR_PATH_NOT_FOUND;
        case kPathResourceInUse:
            return seas_constants::ERR_RSRC_IN_USE;
        case kPathSourceConflict:
            return seas_constants::ERR_ATTEMPT_TO_CONNECT_SOURCES;
        case kPathChannelNotAvailable:
            return seas_constants::ERR_IS_CONFIGURATION_CHANNEL;
        case kPathCannotConnectDirectly:
            return seas_constants::ERR_CANNOT_CONNECT_DIRECTLY;
        case kPathNotConfigurationChannel:
            return seas_constants::ERR_NOT_A_CONFIGURATION_CHANNEL;
        default:
            return errorUnknownPathStatus;
    }
}

// A connect that meets kPathExists raises ERR_EXPLICIT_CONNECTION_EXISTS. A disconnect that meets
// kPathAvailable raises ERR_NO_SUCH_PATH. Any other action value is refused for every status.
void throwForPathStatus(int32_t status, int32_t action) {
    if ((status == kPathAvailable && action == ChannelAction::kConnect) ||
        (status == kPathExists && action == ChannelAction::kDisconnect)) {
        return;
    }
    // The code is built with its location, given the connection-list elaboration, then raised.
    // Nothing after raise runs for a refused pair.
    kzerr::ErrorBuilder error(codeForPathStatus(status), KZ_ERROR_LOCATION("errorCode"));
    error.data().addElaboration(kAuxTermConnectionList);
    error.raise();
}

}  // namespace sass
