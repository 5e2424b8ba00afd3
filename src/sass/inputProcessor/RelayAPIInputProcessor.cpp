/*
 * Converts relay-list text into relay indices of the model's relay map, and into open or close
 * actions. parseRelayList refuses null and blank lists, splits the rest on commas, and resolves
 * each name through the map's name range and then an exact index lookup. parseRelayActions checks
 * the action code first and then wraps each index in an action.
 */
#include "sass/inputProcessor/RelayAPIInputProcessor.h"

#include <string>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/utility/ErrorCodes.h"
#include "sass/utility/stringUtilities.h"

namespace sass {
std::vector<uint64_t> RelayAPIInputProcessor::parseRelayList(const char* relayList) const {
    if (relayList == nullptr) {
        kzerr::ErrorBuilder error(seas_constants::ERR_NULL_POINTER,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_NULL_POINTER"));
        error.data().addElaboration("kAuxTermEmptyString");
        error.raise();
    }
    // The trimmed copy only tests for blankness; the untrimmed list is what gets split.
    if (trimWhiteSpace(relayList).empty()) {
        kzerr::ErrorBuilder error(seas_constants::ERR_INVALID_VALUE,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_INVALID_VALUE"));
        error.data().addElaboration("kAuxTermEmptyString");
        error.raise();
    }
    const std::vector<std::string> names = splitCommaList(relayList, kUnknownRelayNameCode);
    std::vector<uint64_t> indices;
    indices.reserve(names.size());
    for (const std::string& name : names) {
        // The range hands back the relay-name file's spelling, which the exact lookup needs.
        const std::string stored = relays_->nameRange().coerce(name);
        indices.push_back(relays_->indexOf(stored.c_str()));
    }
    return indices;
}

RelayActions RelayAPIInputProcessor::parseRelayActions(const char* relayList,
                                                       int32_t action) const {
    // Checked before the list is parsed, so a bad code is reported even when the list is also bad.
    if (action != kRelayActionOpen && action != kRelayActionClose) {
        kzerr::ErrorBuilder error(seas_constants::ERR_INVALID_VALUE,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_INVALID_VALUE"));
        error.data()
            .addUsageString("kUsageTypeParameterName", "")
            .addElaboration("sass_kUsageTypeRelayAction")
            .addUsageInt32("kUsageTypeInvalidValue", action);
        error.raise();
    }
    RelayActions actions;
    for (const uint64_t relay : parseRelayList(relayList)) {
        // The action is chosen once per relay; the list order and any repeats are kept.
        actions.push_back(action == kRelayActionOpen ? RelayAction::open(relay)
                                                     : RelayAction::close(relay));
    }
    return actions;
}

}  // namespace sass
