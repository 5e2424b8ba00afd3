#pragma once

#include <cstdint>
#include <vector>

#include "sass/command/RelayCommandStep.h"

namespace sass {

// Turns a step list into the module's 32-bit command words. Keeps no mutable state.
class CommandAssemblerInterface {
public:
    virtual ~CommandAssemblerInterface() = default;
    virtual std::vector<uint32_t> assemble(const RelayCommandSteps& steps) const = 0;
    // The same into words, which it empties first, so that a caller can keep its capacity.
    virtual void assembleInto(const RelayCommandSteps& steps, std::vector<uint32_t>& words) const {
        words = assemble(steps);
    }
};

}  // namespace sass
