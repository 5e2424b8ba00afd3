/*
 * Turns relay command steps into the module's 32-bit command words, in step order. assemble and
 * assembleInto walk the steps and hand each one to encodeStep, which picks the word by step type.
 * Relay-state steps go through encodeRelayWord and fieldValueOf, waits go through encodeWait, and
 * apply and boundary steps are fixed words. The relay table maps relay indices to hardware ids; it
 * is the only state, and nothing here changes it.
 */
#include "kzhx6/command/HX6CommandAssembler.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzhx6/command/CommandAssemblerErrors.h"

namespace kzhx6 {

using sass::RelayCommandStep;

std::vector<uint32_t> HX6CommandAssembler::assemble(const sass::RelayCommandSteps& steps) const {
    std::vector<uint32_t> words;
    assembleInto(steps, words);
    return words;
}

void HX6CommandAssembler::assembleInto(const sass::RelayCommandSteps& steps,
                                       std::vector<uint32_t>& words) const {
    // Clearing first lets a caller reuse one vector across calls. Reserving steps.size() is enough
    // because no step adds more than one word.
    words.clear();
    words.reserve(steps.size());
    for (const RelayCommandStep& step : steps) {
        encodeStep(step, words);
    }
}

void HX6CommandAssembler::encodeStep(const RelayCommandStep& step,
                                     std::vector<uint32_t>& words) const {
    switch (step.type) {
        case RelayCommandStep::kRelayStates:
            words.push_back(encodeRelayWord(step));
            break;
        case RelayCommandStep::kApply:
            words.push_back(command_word::kApply);
            break;
        case RelayCommandStep::kBoundary:
            words.push_back(command_word::kBoundary);
            break;
        case RelayCommandStep::kWait:
            words.push_back(encodeWait(step.value));
            break;
        default:
            break;
    }
}

uint32_t HX6CommandAssembler::encodeRelayWord(const RelayCommandStep& step) const {
    uint32_t word = command_word::kRelayGroup | 0xFF;
    if (step.relayOperations.empty()) {
        return word;  // changes nothing
    }
    const uint32_t first = relays_.hardwareIdOf(step.relayOperations.begin()->first);
    // Bits 15-8 take the first relay's hardware id divided by four, its group: id 13 gives 13<<6 =
    // 0x340, which the mask cuts to 0x300, group 3.
    word |= (first << 6) & 0xFF00;
    for (const auto& relayOperation : step.relayOperations) {
        const uint32_t shift = 2 * (relays_.hardwareIdOf(relayOperation.first) % 4);
        // The field at 2*(id%4) starts at 3 and is ANDed with its value, so only that field's bits
        // change: id 13 closed gives shift 2, the low byte 0xFF becomes 0xF7, and the word is
        // 0x040003F7.
        word &= (fieldValueOf(relayOperation.second) << shift) | ~(3u << shift);
    }
    return word;
}

uint32_t HX6CommandAssembler::encodeWait(uint32_t microseconds) {
    // Computed in 64 bits, so ten times any 32-bit input cannot overflow. The limit allows at most
    // 6710886 microseconds (67108860 tenths), while 6710887 microseconds is refused.
    const uint64_t tenths = static_cast<uint64_t>(microseconds) * 10;
    if (tenths >= command_word::kWaitPayloadLimit) {
        kzerr::ErrorBuilder error(internalSoftwareErrorInvalidWaitCommand,
                                  KZ_ERROR_LOCATION("internalSoftwareErrorInvalidWaitCommand"));
        error.data().addComment("Internal Error: Wait time exceeds the maximum delay time");
        error.raise();
    }
    return command_word::kWait | static_cast<uint32_t>(tenths);
}

uint32_t HX6CommandAssembler::fieldValueOf(int32_t operation) {
    switch (static_cast<uint32_t>(operation)) {
        case RelayCommandStep::kOpen:
        case RelayCommandStep::kPulseEnd:
            return 0;
        case RelayCommandStep::kClose:
        case RelayCommandStep::kPulsedCloseStart:
            return 1;
        case RelayCommandStep::kPulsedOpenStart:
            return 2;
        default:
            return command_word::kUnchangedField;
    }
}

}  // namespace kzhx6
