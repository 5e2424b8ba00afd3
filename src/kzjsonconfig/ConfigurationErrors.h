/*
 * Declares the numeric codes of the device configuration's own failures and the functions that
 * raise them. Every raiser is [[noreturn]], so a caller can make one the last statement of a
 * failing branch.
 */
#pragma once

#include <cstdint>

namespace kzpql {

// Codes of the device configuration's own failures; the translator names them.
inline constexpr int32_t kErrorDeviceEntryNotFound = static_cast<int32_t>(0xBFFA917Fu);
inline constexpr int32_t kErrorSoftwareTooNewForFile = static_cast<int32_t>(0xBFFA917Eu);
inline constexpr int32_t kErrorFileTooNewForSoftware = static_cast<int32_t>(0xBFFA917Du);
inline constexpr int32_t kErrorCannotRemovePresentDevice = static_cast<int32_t>(0xBFFA917Cu);
inline constexpr int32_t kErrorCannotAddNonSimulatedDevice = static_cast<int32_t>(0xBFFA917Bu);
inline constexpr int32_t kErrorAliasCollision = static_cast<int32_t>(0xBFFA917Au);
inline constexpr int32_t kErrorDevCannotBeAccessed = static_cast<int32_t>(0xBFFA9034u);

}  // namespace kzpql

namespace kzjsonconfig {

// Raisers of kzerr::Exception with the translator's usage items.
[[noreturn]] void raiseDeviceEntryNotFound(const char* token);
// Unlike the other raisers, this one reports the token collision with a status code from
// nKZVOLDS100 instead of one of the kzpql codes above.
[[noreturn]] void raiseTokenCollision(const char* token);
[[noreturn]] void raiseAliasCollision(const char* alias);
[[noreturn]] void raiseSoftwareTooNewForFile(uint32_t fileVersion);
[[noreturn]] void raiseFileTooNewForSoftware(uint32_t fileVersion);
[[noreturn]] void raiseCannotAddNonSimulatedDevice();
[[noreturn]] void raiseDevCannotBeAccessed();
[[noreturn]] void raiseCannotRemovePresentDevice();

}  // namespace kzjsonconfig
