// The stand-in host's system encoding.
#include "kzhost/StandinHost.h"

namespace kzhost {

// Decodes one sequence per step from its lead byte (1 to 4 bytes) and requires each continuation
// byte to be 10xxxxxx. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, kept as one byte. E2 82 AC gives
// 0x20AC, written as '?'.
bool utf8ToLatin1(const std::string& utf8, std::string& latin1) {
    // latin1 is cleared first, so after a false return it holds the bytes converted before the bad
    // sequence.
    latin1.clear();
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = 0;
        uint32_t codePoint = 0;
        if (lead < 0x80) {
            length = 1;
            codePoint = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        // A lead byte whose sequence would run past the end of the text fails instead of reading
        // beyond it.
        if (i + length > utf8.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        latin1.push_back(codePoint <= 0xFF ? static_cast<char>(codePoint) : '?');
        i += length;
    }
    return true;
}

// Each byte of 0x80 or above becomes two bytes: 0xE9 gives 0xC0 | (0xE9 >> 6) = C3, then 0x80 |
// 0x29 = A9.
std::string latin1ToUtf8(const std::string& latin1) {
    std::string utf8;
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8.push_back(c);
        } else {
            utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return utf8;
}

}  // namespace kzhost
