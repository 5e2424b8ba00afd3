#pragma once

#include <cstdint>

#include "kzvold/tStatus.h"

namespace nKZVOLD000 {

// Reads up to kDriverPathCapacity bytes of a driver file into buffer (that large), trying to
// open it up to kDriverFileOpenAttempts times in a row. The byte count, or -1 with -52006 (no
// open) or -52024 (read error) in the status.
int64_t readDriverFile(const char* path, char* buffer, nKZVOLDS100::tStatus& status);

// Records -52019: a driver file does not fit the buffer meant for it.
void recordDriverFileTooLarge(nKZVOLDS100::tStatus& status);

}  // namespace nKZVOLD000
