#pragma once

#include <cstdint>
#include <string>

#include "kzhx6.h"
#include "kzvold/StatusCodes.h"

// Text between the graphical host's string handles (system encoding, counted) and UTF-8.
namespace gddataconv {

// Failure of a host conversion, and of any conversion while the host functions are absent.
inline constexpr int32_t kConversionFailed =
    static_cast<int32_t>(nKZVOLDS100::kzvolderr_dynamicCastFailed);  // -52004
inline constexpr char kConversionFailedConstant[] = "kzvolderr_dynamicCastFailed";

// Raises kConversionFailed unless the host's string functions are all present.
void requireHostFunctions();

// out = the text of *handle in UTF-8 (a null handle reads as empty). Raises kConversionFailed,
// also for a text holding a NUL, leaving out as it was.
void fromHostString(kzhx6_HostStringHandle* handle, std::string& out);

// Replaces *handle by a new host string holding the text in the host's encoding and disposes the
// handle it held before. Raises kConversionFailed, leaving *handle as it was.
void toHostString(const std::string& text, kzhx6_HostStringHandle* handle);

// toHostString for a text that must reach the host even in part, such as an error's: a
// character that the host's encoding cannot represent (or a byte that is no UTF-8) becomes '?'
// instead of failing the whole text. Raises kConversionFailed only when the host functions are
// absent or fail otherwise, leaving *handle as it was.
void toHostStringLossy(const std::string& text, kzhx6_HostStringHandle* handle);

}  // namespace gddataconv
