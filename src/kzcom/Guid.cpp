#include <cstring>
#include <cwchar>

#include "kz/vbt/Exceptions.h"
#include "kzcom/Unknown.h"

bool operator==(const _GUID& left, const _GUID& right) {
    return std::memcmp(&left, &right, sizeof(_GUID)) == 0;
}

namespace {

int hexDigit(wchar_t character) {
    if (character >= L'0' && character <= L'9') {
        return character - L'0';
    }
    if (character >= L'a' && character <= L'f') {
        return character - L'a' + 10;
    }
    if (character >= L'A' && character <= L'F') {
        return character - L'A' + 10;
    }
    return -1;
}

// The braced form of exactly 38 characters, digits in either case.
_GUID readGuid(const wchar_t* text) {
    using kz::vbt::exception::BadGuidString;
    if (std::wcslen(text) != 38) {
        throw BadGuidString(__LINE__, __FILE__);
    }
    const wchar_t* position = text;
    auto expect = [&](wchar_t character) {
        if (*position++ != character) {
            throw BadGuidString(__LINE__, __FILE__);
        }
    };
    auto digits = [&](int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            const int digit = hexDigit(*position++);
            if (digit < 0) {
                throw BadGuidString(__LINE__, __FILE__);
            }
            value = (value << 4) | static_cast<uint32_t>(digit);
        }
        return value;
    };
    _GUID guid{};
    expect(L'{');
    guid.Data1 = digits(8);
    expect(L'-');
    guid.Data2 = static_cast<uint16_t>(digits(4));
    expect(L'-');
    guid.Data3 = static_cast<uint16_t>(digits(4));
    expect(L'-');
    for (int i = 0; i < 8; ++i) {
        if (i == 2) {
            expect(L'-');
        }
        guid.Data4[i] = static_cast<uint8_t>(digits(2));
    }
    expect(L'}');
    return guid;
}

}  // namespace

int GuidFromString(const wchar_t* text, _GUID* out) {
    try {
        *out = readGuid(text != nullptr ? text : L"");
        return 0;
    } catch (const kz::vbt::exception::BadGuidString&) {
        *out = _GUID{};
        return 1;
    }
}
