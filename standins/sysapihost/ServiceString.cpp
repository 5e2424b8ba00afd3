/*
 * Makes, checks and frees strings laid out as a 32-bit length prefix followed by the characters
 * and a terminator, with the pointer at the first character. Reading checks the prefix against the
 * terminator before converting to UTF-8.
 */
#include "sysapihost/ServiceString.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "sysapix/WideText.h"

namespace sysapihost {

namespace {

std::string checkedText(const wchar_t* text) {
    if (text == nullptr) {
        return {};
    }
    uint32_t prefix = 0;
    // memcpy reads the prefix without requiring the address to be aligned for uint32_t.
    std::memcpy(&prefix, reinterpret_cast<const char*>(text) - sizeof(prefix), sizeof(prefix));
    const size_t length = std::wcslen(text);
    if (prefix != length) {
        throw BadStringLayout("length prefix " + std::to_string(prefix) + " for " +
                              std::to_string(length) + " characters");
    }
    return sysapix::wideToUtf8(text);
}

}  // namespace

void freeServiceString(wchar_t* text) {
    if (text != nullptr) {
        // 4 is the size of the length prefix, so this frees the start of the block that
        // makeServiceString allocated.
        std::free(reinterpret_cast<char*>(text) - 4);
    }
}

wchar_t* makeServiceString(const std::wstring& text) {
    const uint32_t length = static_cast<uint32_t>(text.size());
    // Four bytes per character plus the terminator, so "ab" takes 4 + 3 * 4 = 16 bytes.
    auto* block = static_cast<char*>(std::malloc(sizeof(length) + (text.size() + 1) * 4));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, &length, sizeof(length));
    auto* characters = reinterpret_cast<wchar_t*>(block + sizeof(length));
    std::wmemcpy(characters, text.data(), text.size());
    characters[text.size()] = L'\0';
    return characters;
}

std::string takeServiceString(wchar_t* text) {
    // The destructor frees the string both on a normal return and when checkedText throws.
    struct Freed {
        wchar_t* text;
        ~Freed() { freeServiceString(text); }
    } freed{text};
    return checkedText(text);
}

// Checks the layout without freeing; the destructor still frees the block.
std::string ServiceString::text() const { return checkedText(text_); }

}  // namespace sysapihost
