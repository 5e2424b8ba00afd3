#pragma once

#include <cstdint>

namespace kzxlator {

// The interface language of the graphical programming host that the library runs in, asked
// through the host's GetLangStr and PStrCmp when the program exports both; 0 (English) when it
// exports neither or only one, or when the host's language is none of the other five.
uint32_t detectHostLanguage();

}  // namespace kzxlator
