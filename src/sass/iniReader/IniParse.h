#pragma once

#include "sass/iniReader/IniLineReader.h"
#include "sass/iniReader/IniObject.h"

namespace sass {

// Replaces the object's sections with those of the lines of the reader. Malformed lines are
// skipped, never errors. 0, -12, or the reader's code.
int IniParse(IniObject* object, IniLineReader& reader);

}  // namespace sass
