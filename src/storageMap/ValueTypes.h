#pragma once

#include <cstdint>

#include "atat/AbsoluteTime.h"
#include "kzRegiTools/Version.h"
#include "kzhtl/vold/Allocator.h"

namespace storagemap {

// Value type codes of storage-map fields. The layouts use text, float, version, time, and the
// unsigned 8-, 16- and 32-bit integers; the other codes have accessors of their own.
enum TypeCode : uint32_t {
    kTypeBoolean = 0,
    kTypeText = 1,  // characters, then zero bytes up to the element size
    kTypeInt32 = 2,
    kTypeFloat = 3,
    kTypeInt8 = 4,
    kTypeVersion = 5,  // the packed word alone, 4 bytes
    kTypeInt16 = 6,
    kTypeInt64 = 7,
    kTypeTime = 8,  // fraction in 2^-64 s, then seconds since 1904: 16 bytes
    kTypeUint8 = 9,
    kTypeDouble = 10,
    kTypeCharacter = 11,  // one 32-bit character code
    kTypeUint32 = 12,
    kTypeUint64 = 13,
    kTypeUint16 = 14,
};

using Text = kzhtl::vold::String;
using Time = kztypes::AbsoluteTime;
using kzregitools::Version;

}  // namespace storagemap
