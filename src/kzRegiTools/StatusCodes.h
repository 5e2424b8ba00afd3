#pragma once

#include <cstdint>

// Codes of version numbers, registrations, device windows and storage maps (negative: error).
namespace kzregitools {

// A requested version is older than the oldest version the object is compatible with.
inline constexpr int64_t kVersionIncompatible = -240000;
// Warning: a requested version is newer than the object's version.
inline constexpr int64_t kVersionNewerThanObject = 240000;
// A version text, phase letter or phase value that is not well formed.
inline constexpr int64_t kVersionTextInvalid = -240008;
// An offset, index or count beyond a window or field; a text too long for its element.
inline constexpr int64_t kOutOfRange = -240015;
// A version requested of an object registered without one.
inline constexpr int64_t kVersionNotRegistered = -240022;
// No version requested of an object registered with one.
inline constexpr int64_t kVersionRequired = -240023;
// A name that is not registered.
inline constexpr int64_t kNameNotRegistered = -240024;
// A raw element size that differs from the field's.
inline constexpr int64_t kElementSizeMismatch = -240025;
// A major, minor, update or phase number out of its range.
inline constexpr int64_t kVersionPartOutOfRange = -240026;
// A null pointer argument.
inline constexpr int64_t kNullPointer = -240031;
// A field offset that is not a field of the map.
inline constexpr int64_t kFieldNotFound = -240035;
// A name whose length does not fit 32 bits.
inline constexpr int64_t kNameTooLong = -240036;
// A typed access to a field of another value type.
inline constexpr int64_t kValueTypeMismatch = -240039;
// A checksum asked of a map that has none; a stored record without a valid checksum that is not
// wholly erased, read as values.
inline constexpr int64_t kNoChecksum = -240044;
// A write to the checksum field, which only the map itself keeps.
inline constexpr int64_t kChecksumFieldReadOnly = -240045;

}  // namespace kzregitools
