#pragma once

#include <cstdint>
#include <vector>

#include "sass/command/RelayAction.h"
#include "sass/structures/RelayIndexMap.h"

namespace sass {

// Relay action codes of the relay operations.
inline constexpr int32_t kRelayActionOpen = 20;
inline constexpr int32_t kRelayActionClose = 21;

// Turns relay lists typed by users ("k0, k12,K13") into relay indices of the model's relay
// table, and into open or close actions. Parses before any lock is taken and keeps no state, so
// any number of threads may use one processor.
class RelayAPIInputProcessor {
public:
    // relays: not owned; outlives the processor.
    explicit RelayAPIInputProcessor(const RelayIndexMap* relays) : relays_(relays) {}

    // Relay indices in list order; a relay listed twice stands twice. Names are matched without
    // regard to letter case. A null list fails with ERR_NULL_POINTER, a blank one with
    // ERR_INVALID_VALUE, an empty item or an unknown name with kUnknownRelayNameCode.
    std::vector<uint64_t> parseRelayList(const char* relayList) const;

    // One open (kRelayActionOpen) or close (kRelayActionClose) action per listed relay. Any other
    // action fails with ERR_INVALID_VALUE before the list is looked at.
    RelayActions parseRelayActions(const char* relayList, int32_t action) const;

private:
    const RelayIndexMap* relays_;
};

}  // namespace sass
