#pragma once

#include "sass/command/CommandCombinerInterface.h"

namespace sass {

// Leaves the steps as they are.
class NullCommandCombiner final : public CommandCombinerInterface {
public:
    void combine(RelayCommandSteps&) const override {}
};

// The process-wide instance, built when the library is loaded and shared by all sessions.
NullCommandCombiner& nullCommandCombiner();

}  // namespace sass
