/*
 * Dispatches a sessionless string-attribute read by id to one of three getters, checking the
 * channel argument per id first. Whole-module ids require an empty channel. The mux list and
 * connection ids take it as a topology name and refuse only null.
 */
#include "sass/attributes/SessionlessAttributesContainer.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/attributes/AttributeIds.h"
#include "sass/utility/ErrorCodes.h"
#include "sass/utility/stringUtilities.h"

namespace sass {

namespace {

// The id is stored as int32, so an unknown id above INT32_MAX shows as negative in the error.
[[noreturn]] void raiseInvalidAttribute(uint32_t attributeId) {
    kzerr::ErrorBuilder error(seas_constants::ERR_INVALID_ATTRIBUTE,
                              KZ_ERROR_LOCATION("seas_constants::ERR_INVALID_ATTRIBUTE"));
    error.data().addUsageInt32("kUsageTypeInvalidValue", static_cast<int32_t>(attributeId));
    error.raise();
}

// The ids that take a topology name refuse a null one.
const char* requireTopologyName(const char* channel) {
    if (channel == nullptr) {
        kzerr::ErrorBuilder error(seas_constants::ERR_NULL_POINTER,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_NULL_POINTER"));
        error.raise();
    }
    return channel;
}

}  // namespace

std::string SessionlessAttributesContainer::getAttributeString(uint32_t attributeId,
                                                               const char* channel) const {
    switch (attributeId) {
        case kAttrInitiallyConnectedChannels:
            // Answered with an empty text whatever the topology holds; the channel argument is not
            // checked.
            return std::string();
        case kAttrRelayPositions:
            requireEmptyString(channel);
            return switchStateAttributes_.relayPositions();
        case kAttrTopologyName:
            requireEmptyString(channel);
            return switchStateAttributes_.topologyName();
        case kAttrChannelIndices:
            requireEmptyString(channel);
            return topologyAttributes_.channelIndices();
        case kAttrRelayCounts:
            requireEmptyString(channel);
            return relayCountAttributes_.relayCounts();
        case kAttrMuxList:
            // Null is refused before the getter runs; any other text, the empty one included, is
            // passed on.
            return topologyAttributes_.muxList(requireTopologyName(channel));
        case kAttrCurrentConnections:
            return switchStateAttributes_.currentConnections(requireTopologyName(channel));
        case kAttrCurrentLazyConnections:
            return switchStateAttributes_.currentLazyConnections(requireTopologyName(channel));
        default:
            // Declared noreturn, so no return is needed after the switch.
            raiseInvalidAttribute(attributeId);
    }
}

}  // namespace sass
