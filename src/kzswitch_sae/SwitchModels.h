#pragma once

#include "kzjsonconfig_sae/ModelNameAndModelNumberMapper.h"

namespace kzswitch_sae {

// Adds the nine switch models to the mapper: each model's product ID with its model string.
void addSwitchModels(kzjsonconfig_sae::ModelNameAndModelNumberMapper& mapper);

}  // namespace kzswitch_sae
