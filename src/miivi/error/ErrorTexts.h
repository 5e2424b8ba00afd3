#pragma once

#include <cstdint>
#include <string>

#include "miivi/error/PqlWrapper.h"

namespace miivi {

// Component named by the errors of the driver framework.
inline constexpr char kDriverComponent[] = "kzswitchHX6";

// The description of one code in the language of langAde, always with its static description,
// and a fixed text when the translation fails; for code 0 the explanation files' text, or "".
std::string codeText(PqlWrapper& translator, uint32_t langAde, int32_t code, uint32_t flags);

}  // namespace miivi
