/*
 * Builds the relay count text by reading each relay's counter from the driver and adding it as a
 * JSON member named after the relay.
 */
#include "sass/attributes/RelayCountAttributesGetter.h"

#include <cstdint>

#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/cJSONHolder.h"
#include "kzvold/tStatus.h"
#include "sass/attributes/JsonBuilding.h"

namespace sass {

std::string RelayCountAttributesGetter::relayCounts() const {
    kzjsonlh::cJSONHolder document(kzjsonlh::createObject());
    for (size_t relay = 0; relay < relays_->size(); ++relay) {
        nKZVOLDS100::tStatus status;
        const uint32_t count = proxy_->getRelayCount(relays_->hardwareIdOf(relay), status);
        // A failed read throws before the member is added, so no partial text is returned.
        nKZVOLDS100::tStatus::throwIfFailed(status);
        // If two relays share a name, only the first relay's count appears.
        addJsonMember(document.get(), relays_->nameOf(relay), kzjsonlh::createNumber(count));
    }
    return kzjsonlh::printUnformatted(document.get());
}

}  // namespace sass
