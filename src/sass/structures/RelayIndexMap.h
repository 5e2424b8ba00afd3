#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sass/structures/NameIndexMap.h"

namespace sass {

// The relays of one model: names to relay indices and back, and each relay's hardware id.
// Complete when constructed and only read afterwards.
class RelayIndexMap {
public:
    // names[i] and hardwareIds[i] describe relay index i; lists of different lengths throw
    // std::invalid_argument. Names fail as NameIndexMap's do; unknown user names are refused with
    // kUnknownRelayNameCode.
    RelayIndexMap(const std::vector<std::string>& names, std::vector<uint16_t> hardwareIds);
    virtual ~RelayIndexMap() = default;

    RelayIndexMap(const RelayIndexMap&) = delete;
    RelayIndexMap& operator=(const RelayIndexMap&) = delete;

    // Relay index of an exactly spelled name; a null or empty name throws ERR_NULL_POINTER.
    size_t indexOf(const char* relayName) const;
    const std::string& nameOf(size_t relayIndex) const { return names_.nameOf(relayIndex); }
    // relayIndex must be below size().
    uint16_t hardwareIdOf(size_t relayIndex) const { return hardwareIds_[relayIndex]; }
    size_t size() const { return names_.size(); }
    const atat::StringRange<atat::CaseInsensitiveComparison>& nameRange() const {
        return names_.nameRange;
    }

private:
    NameIndexMap names_;
    std::vector<uint16_t> hardwareIds_;
};

}  // namespace sass
