#pragma once

#include <cstdint>

// Refusals of the texts that users type for the channel operations.
namespace seas_constants {

inline constexpr int32_t ERR_INVALID_SWITCH_PATH = static_cast<int32_t>(0xBFFA2001u);
inline constexpr int32_t ERR_CHANNEL_DUPLICATED_IN_PATH = static_cast<int32_t>(0xBFFA2010u);
inline constexpr int32_t ERR_DISCONTINUOUS_PATH = static_cast<int32_t>(0xBFFA2012u);
inline constexpr int32_t ERR_CANNOT_CONNECT_TO_ITSELF = static_cast<int32_t>(0xBFFA2015u);
inline constexpr int32_t ERR_INVALID_CONNECTION_LIST = static_cast<int32_t>(0xBFFA4024u);

}  // namespace seas_constants

namespace sass {

// Elaboration terms of the refusals.
inline constexpr char kAuxTermConnectionList[] = "sass_kAuxTermConnectionList";
inline constexpr char kAuxTermMissingBracket[] = "sass_kAuxTermMissingBracket";
inline constexpr char kAuxTermEmptyString[] = "kAuxTermEmptyString";

}  // namespace sass
