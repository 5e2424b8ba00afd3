#pragma once

#include <cstdint>

#include "kz/vbt/WideString.h"

// Globally unique identifier, laid out as the service's interfaces expect it.
struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

namespace kz {
namespace vbt {

// Reads the braced text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (digits in either case),
// the fields in text order; any other text throws BadGuidString.
_GUID ReadGuid(const WideString& text);

}  // namespace vbt
}  // namespace kz
