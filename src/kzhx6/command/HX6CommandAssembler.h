#pragma once

#include <cstdint>
#include <vector>

#include "sass/command/CommandAssemblerInterface.h"
#include "sass/command/RelayCommandStep.h"
#include "sass/structures/RelayIndexMap.h"

namespace kzhx6 {

// The module's command words, one per step, handed to the driver in host byte order:
// bits 31-26 the kind (1 relay group, 2 apply, 3 boundary, 4 wait), bits 25-0 its payload.
namespace command_word {
inline constexpr uint32_t kRelayGroup = 0x04000000;
inline constexpr uint32_t kApply = 0x08000000;
inline constexpr uint32_t kBoundary = 0x0C000000;
inline constexpr uint32_t kWait = 0x10000000;
// Tenths of a microsecond that a wait word carries without touching the kind bits.
inline constexpr uint64_t kWaitPayloadLimit = 0x04000000;
// Field of a relay that a relay-group word leaves as it is.
inline constexpr uint32_t kUnchangedField = 3;
}  // namespace command_word

// Assembles the words of the module's relays, whose hardware ids come from the topology's relay
// table (not owned). Keeps no mutable state.
class HX6CommandAssembler final : public sass::CommandAssemblerInterface {
public:
    explicit HX6CommandAssembler(const sass::RelayIndexMap& relays) : relays_(relays) {}

    // One word per step in step order; a step of an unknown type adds none.
    std::vector<uint32_t> assemble(const sass::RelayCommandSteps& steps) const override;
    void assembleInto(const sass::RelayCommandSteps& steps,
                      std::vector<uint32_t>& words) const override;

    // Appends the word of one step, when its type has one.
    void encodeStep(const sass::RelayCommandStep& step, std::vector<uint32_t>& words) const;
    // The relay-group word of the group of the step's first relay, with the field of every relay
    // of the step set. Relay indices must be below the relay table's size.
    uint32_t encodeRelayWord(const sass::RelayCommandStep& step) const;
    // Refuses (0xBFFA5043) a wait whose tenths of a microsecond reach into the kind bits.
    static uint32_t encodeWait(uint32_t microseconds);
    // Field value of a relay-states operation; 3 (unchanged) for unknown ones.
    static uint32_t fieldValueOf(int32_t operation);

private:
    const sass::RelayIndexMap& relays_;
};

}  // namespace kzhx6
