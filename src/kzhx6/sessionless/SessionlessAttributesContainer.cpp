/*
 * Answers the string attributes that the model alone can answer, chosen by id. The two feature ids
 * return texts built once at load, and the bank-count and topology-name ids go to a
 * CapsAttributesGetter over the model. Every other id raises KZHX6_ERR_INVALID_ATTRIBUTE carrying
 * the id.
 */
#include "kzhx6/sessionless/SessionlessAttributesContainer.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzhx6/sessionless/SessionlessAttributeIds.h"
#include "sass/utility/stringUtilities.h"

namespace kzhx6 {

namespace {

// {"<member>":false}, without spaces.
std::string falseFeature(const char* member) {
    return std::string("{\"") + member + "\":false}";
}

// Built while the library loads; never changed.
const std::string kHasSlowCommDeviceText = falseFeature("HasSlowCommDevice");
const std::string kSupportsMulticardDevicesText = falseFeature("SupportsMulticardDevices");

}  // namespace

std::string SessionlessAttributesContainer::getAttributeString(uint32_t attributeId,
                                                               const char* channelName) const {
    switch (attributeId) {
        case attribute_id::kHasSlowCommDevice:
            // The channel check runs before the return, so a non-empty channel raises even though
            // the text never depends on it.
            sass::requireEmptyString(channelName);
            return kHasSlowCommDeviceText;
        case attribute_id::kSupportsMulticardDevices:
            sass::requireEmptyString(channelName);
            return kSupportsMulticardDevicesText;
        case attribute_id::kNumberOfBanks:
            // The channel is passed on as the topology name; a null channel raises there.
            return capsAttributes_.numberOfBanks(channelName);
        case attribute_id::kTopologyNames:
            return capsAttributes_.topologyNames();
        default:
            break;
    }
    kzerr::ErrorBuilder error(KZHX6_ERR_INVALID_ATTRIBUTE,
                              KZ_ERROR_LOCATION("KZHX6_ERR_INVALID_ATTRIBUTE"));
    error.data().addUsageInt32("kUsageTypeInvalidValue", static_cast<int32_t>(attributeId));
    error.raise();
}

}  // namespace kzhx6
