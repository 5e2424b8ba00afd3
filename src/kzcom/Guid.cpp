/*
 * Identifier equality compares the raw bytes of the whole structure. Text parsing turns a
 * bad-string exception into result 1 and a zeroed identifier.
 */
#include <cstring>

#include "kz/vbt/Exceptions.h"
#include "kz/vbt/Guid.h"
#include "kz/vbt/WideString.h"
#include "kzcom/Unknown.h"

bool operator==(const _GUID& left, const _GUID& right) {
    return std::memcmp(&left, &right, sizeof(_GUID)) == 0;
}

int GuidFromString(const wchar_t* text, _GUID* out) {
    // Only BadGuidString is caught; any other exception passes to the caller.
    try {
        *out = kz::vbt::ReadGuid(kz::vbt::WideString(text));  // null reads as empty
        return 0;
    } catch (const kz::vbt::exception::BadGuidString&) {
        *out = _GUID{};
        return 1;
    }
}
