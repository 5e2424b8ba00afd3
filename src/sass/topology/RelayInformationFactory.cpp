/*
 * Builds the relay-name map of a topology name from the SwitchNames section of the model's
 * hardware file. It refuses the name when requireSafeTopologyName does, and it refuses duplicate
 * names, duplicate hardware ids and ids above kMaximumHardwareId. Maps are handed out with new and
 * freed through destroy.
 */
#include "sass/topology/RelayInformationFactory.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/iniReader/IniReader.h"
#include "sass/topology/TopologyErrors.h"
#include "sass/topology/TopologyName.h"

namespace sass {
namespace {

// Stops at the first repeat: insert's second is false when the value was already in the set.
template <typename T>
bool hasDuplicates(const std::vector<T>& values) {
    std::set<T> seen;
    for (const T& value : values) {
        if (!seen.insert(value).second) {
            return true;
        }
    }
    return false;
}

}  // namespace

RelayIndexMap* RelayInformationFactory::create(const std::string& topologyName) {
    requireSafeTopologyName(topologyName);
    const std::string path = locator_->hardwareFilePath(topologyName.c_str());
    std::vector<std::pair<std::string, uint16_t>> items;
    {
        // The reader lives only in this block, so it is destroyed before the items are checked.
        const IniReader reader(path.c_str());
        items = reader.getSectionItems<uint16_t>("SwitchNames");
    }

    std::vector<std::string> names;
    std::vector<uint16_t> hardwareIds;
    names.reserve(items.size());
    hardwareIds.reserve(items.size());
    // Splits the pairs into parallel vectors in file order, so index i names the same relay in
    // both.
    for (auto& item : items) {
        names.push_back(std::move(item.first));
        hardwareIds.push_back(item.second);
    }

    // Names and ids are checked separately, so two relays that share an id are refused even when
    // their names differ.
    if (hasDuplicates(names) || hasDuplicates(hardwareIds)) {
        kzerr::ErrorBuilder error(errorRelayInfoFactoryDuplicateNameOrId,
                                  KZ_ERROR_LOCATION("errorRelayInfoFactoryDuplicateNameOrId"));
        error.data().addComment("Duplicate relay name or hardware id.");
        error.raise();
    }
    // A larger id would not fit the command word and would drive another relay.
    for (size_t index = 0; index < names.size(); ++index) {
        if (hardwareIds[index] > kMaximumHardwareId) {
            kzerr::ErrorBuilder error(
                errorRelayInfoFactoryDuplicateNameOrId,
                KZ_ERROR_LOCATION("errorRelayInfoFactoryHardwareIdOutOfRange"));
            error.data().addComment(
                ("Hardware id of relay '" + names[index] + "' is above 1023.").c_str());
            error.raise();
        }
    }
    // The caller owns the map and frees it with destroy.
    return new RelayIndexMap(names, std::move(hardwareIds));
}

void RelayInformationFactory::destroy(RelayIndexMap* relays) {
    delete relays;
}

}  // namespace sass
