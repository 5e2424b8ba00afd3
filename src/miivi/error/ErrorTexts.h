#pragma once

#include <cstdint>
#include <string>

#include "miivi/error/PqlWrapper.h"

namespace miivi {

// Component named by the errors of the driver framework.
inline constexpr char kDriverComponent[] = "kzswitchHX6";

// The description of one code in the language of langAde, always with its static description;
// "" for code 0, and a fixed text when the translation fails.
std::string codeText(PqlWrapper& translator, uint32_t langAde, int32_t code, uint32_t flags);

}  // namespace miivi
