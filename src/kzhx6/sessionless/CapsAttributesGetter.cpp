/*
 * Turns the model's topology table into compact JSON texts: the bank count of one named topology,
 * or the list of every topology name. Both build a cJSON tree owned by a holder and print it
 * unformatted, so the tree is freed when the function leaves, whether it returns or raises.
 */
#include "kzhx6/sessionless/CapsAttributesGetter.h"

#include <cstdint>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzhx6/session/ErrorCodes.h"
#include "kzhx6/session/NullPointer.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/cJSONHolder.h"
#include "sass/attributes/JsonBuilding.h"

namespace kzhx6 {

std::string CapsAttributesGetter::numberOfBanks(const char* topologyName) const {
    requirePointer(topologyName, "topologyName");
    const ascapsu::TopologyCapsMap& topologies = capabilities_->getTopologyCaps();
    const auto found = topologies.find(topologyName);
    if (found == topologies.end()) {
        kzerr::ErrorBuilder error(KZHX6_ERR_INVALID_TOPOLOGY,
                                  KZ_ERROR_LOCATION("KZHX6_ERR_INVALID_TOPOLOGY"));
        error.data();
        error.raise();
    }
    kzjsonlh::cJSONHolder document(kzjsonlh::createObject());
    // The bank count is narrowed to uint32_t before it becomes a JSON number; a topology with 4
    // banks prints {"NumberOfBanks":4}.
    kzjsonlh::addItemToObject(document.get(), "NumberOfBanks",
                              kzjsonlh::createNumber(static_cast<uint32_t>(found->second.banks)));
    return kzjsonlh::printUnformatted(document.get());
}

std::string CapsAttributesGetter::topologyNames() const {
    kzjsonlh::cJSONHolder document(kzjsonlh::createArray());
    // The array follows the map's own iteration order, and an empty table gives an empty array.
    for (const auto& entry : capabilities_->getTopologyCaps()) {
        sass::appendJsonItem(document.get(), kzjsonlh::createString(entry.first));
    }
    return kzjsonlh::printUnformatted(document.get());
}

}  // namespace kzhx6
