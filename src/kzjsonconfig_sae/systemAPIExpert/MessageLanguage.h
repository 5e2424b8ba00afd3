#pragma once

#include <cstdint>

namespace kzjsonconfig_sae {

// The translator's language index (0 English to 5 Simplified Chinese) of a Windows locale ID,
// or -1 for a locale that has no messages of its own.
int32_t messageLanguageOfLcid(uint32_t lcid);

}  // namespace kzjsonconfig_sae
