/*
 * Parses the braced wide-text form of a GUID into a _GUID. The length is checked first, then a
 * Reader walks the text once, checking each separator and turning each run of hex digits into a
 * field. Any mismatch throws BadGuidString with a fixed line number.
 */
#include "kz/vbt/Guid.h"

#include "kz/vbt/Exceptions.h"

namespace kz {
namespace vbt {

namespace {

// One brace at each end, four hyphens and 32 hex digits; with the length checked first, the reader
// uses exactly these 38 characters and never reads past the end.
constexpr size_t kBracedLength = 38;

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

class Reader {
public:
    explicit Reader(const wchar_t* text) : position_(text) {}

    void expect(wchar_t separator) {
        if (*position_++ != separator) {
            fail();
        }
    }
    // `count` hexadecimal digits, the most significant first.
    uint32_t digits(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            const int digit = hexDigit(*position_++);
            if (digit < 0) {
                fail();
            }
            // Each digit shifts in four bits, so "1a2B" gives 0x1A2B and eight digits fill all 32
            // bits.
            value = (value << 4) | static_cast<uint32_t>(digit);
        }
        return value;
    }

private:
    [[noreturn]] static void fail() { throw exception::BadGuidString(245, __FILE__); }

    const wchar_t* position_;
};

}  // namespace

_GUID ReadGuid(const WideString& text) {
    if (text.size() != kBracedLength) {
        throw exception::BadGuidString(222, __FILE__);
    }
    Reader reader(text.data());
    _GUID guid{};
    reader.expect(L'{');
    guid.Data1 = reader.digits(8);
    reader.expect(L'-');
    guid.Data2 = static_cast<uint16_t>(reader.digits(4));
    reader.expect(L'-');
    guid.Data3 = static_cast<uint16_t>(reader.digits(4));
    reader.expect(L'-');
    for (int i = 0; i < 8; ++i) {
        // The fourth group holds Data4[0] and Data4[1]; the hyphen before Data4[2] begins the
        // twelve-digit last group.
        if (i == 2) {
            reader.expect(L'-');
        }
        guid.Data4[i] = static_cast<uint8_t>(reader.digits(2));
    }
    reader.expect(L'}');
    return guid;
}

}  // namespace vbt
}  // namespace kz
