#pragma once

#include <string>

#include "errors/Status.h"

namespace kzslid {

inline constexpr int32_t kValueNotSupported = static_cast<int32_t>(0xBFFA0013u);
inline constexpr int32_t kOutOfMemory = static_cast<int32_t>(0xBFFA0056u);

// A session table or segment that fails a check: 0xBFFA0013 with its elaboration.
void reportCorruptTable(kzerr::Status& status, int line);
// 0xBFFA0013 for a used count that no longer fits 32 bits.
void reportOversizedTable(kzerr::Status& status, int line);
// -52008 for the translator, with the errno details unless error is 0.
void reportSegmentFault(kzerr::Status& status, int error, int line);
// -52008 for a state directory level (path) that cannot be had: a symbolic link or a file in
// its place, or another errno; the details name the path.
void reportStateDirectoryFault(kzerr::Status& status, const std::string& path, int error,
                               int line);

}  // namespace kzslid
