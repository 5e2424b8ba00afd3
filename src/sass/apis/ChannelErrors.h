#pragma once

#include <cstdint>

// Refusals of channel routes, by the path status that causes them.
namespace seas_constants {

inline constexpr int32_t ERR_RSRC_IN_USE = static_cast<int32_t>(0xBFFA2003u);
inline constexpr int32_t ERR_NO_SUCH_PATH = static_cast<int32_t>(0xBFFA2008u);
inline constexpr int32_t ERR_IS_CONFIGURATION_CHANNEL = static_cast<int32_t>(0xBFFA2009u);
inline constexpr int32_t ERR_NOT_A_CONFIGURATION_CHANNEL = static_cast<int32_t>(0xBFFA200Au);
inline constexpr int32_t ERR_ATTEMPT_TO_CONNECT_SOURCES = static_cast<int32_t>(0xBFFA200Bu);
inline constexpr int32_t ERR_EXPLICIT_CONNECTION_EXISTS = static_cast<int32_t>(0xBFFA200Cu);
inline constexpr int32_t ERR_PATH_NOT_FOUND = static_cast<int32_t>(0xBFFA2011u);
inline constexpr int32_t ERR_CANNOT_CONNECT_DIRECTLY = static_cast<int32_t>(0xBFFA2013u);
inline constexpr int32_t ERR_DISCONNECTION_PATH_NOT_SAME_AS_EXISTING_PATH =
    static_cast<int32_t>(0xBFFA4025u);

}  // namespace seas_constants

namespace sass {

// A path status that no refusal is known for.
inline constexpr int32_t errorUnknownPathStatus = static_cast<int32_t>(0xBFFA5000u);

}  // namespace sass
