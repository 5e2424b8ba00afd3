#pragma once

#include "sass/command/RelayCommandStep.h"

namespace sass {

// May rewrite a step list before it is assembled into words. Keeps no mutable state, so one
// combiner serves every thread.
class CommandCombinerInterface {
public:
    virtual ~CommandCombinerInterface() = default;
    virtual void combine(RelayCommandSteps& steps) const = 0;
};

}  // namespace sass
