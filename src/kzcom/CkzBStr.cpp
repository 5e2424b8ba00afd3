/*
 * Allocates, frees and measures length-prefixed wide strings, and CkzBStr owns one of them. Each
 * string is one malloc block whose length word sits just before the returned pointer, and blockOf
 * steps back to that word to free or measure the string.
 */
#include "kzcom/CkzBStr.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "kz/vbt/Exceptions.h"

namespace {

uint32_t* blockOf(const wchar_t* text) {
    return reinterpret_cast<uint32_t*>(const_cast<wchar_t*>(text)) - 1;
}

}  // namespace

wchar_t* kzBStrAllocLength(const wchar_t* characters, uint32_t length) {
    // The size is counted in 64 bits so no length wraps. With 4-byte characters, a length of 3
    // needs 4*4+4 = 20 bytes, and a size beyond 32 bits gives null.
    const uint64_t bytes = (static_cast<uint64_t>(length) + 1) * sizeof(wchar_t) + sizeof(uint32_t);
    if (length == 0xFFFFFFFFu || bytes > 0xFFFFFFFFull) {
        return nullptr;
    }
    auto* block = static_cast<uint32_t*>(std::malloc(bytes));
    if (block == nullptr) {
        return nullptr;
    }
    block[0] = length;
    auto* text = reinterpret_cast<wchar_t*>(block + 1);
    // Null characters with a non-zero length give that many zero characters.
    if (length != 0 && characters != nullptr) {
        std::memcpy(text, characters, length * sizeof(wchar_t));
    } else if (length != 0) {
        std::memset(text, 0, length * sizeof(wchar_t));
    }
    text[length] = 0;
    return text;
}

wchar_t* kzBStrAlloc(const wchar_t* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const size_t length = std::wcslen(text);
    if (length > 0xFFFFFFFFu) {
        throw kz::vbt::exception::OutOfRange(__LINE__, __FILE__);
    }
    return kzBStrAllocLength(text, static_cast<uint32_t>(length));
}

void kzBStrFree(wchar_t* text) {
    if (text != nullptr) {
        std::free(blockOf(text));
    }
}

uint32_t kzBStrLength(const wchar_t* text) { return text != nullptr ? *blockOf(text) : 0; }

// With attach, the pointer is kept as given; otherwise it is copied, and a null pointer stays
// null.
CkzBStr::CkzBStr(wchar_t* text, bool attach) : text_(attach ? text : kzBStrAlloc(text)) {}

CkzBStr::CkzBStr(const CkzBStr& other) : text_(kzBStrAlloc(other.text_)) {}

CkzBStr& CkzBStr::operator=(const CkzBStr& other) {
    if (&other != this) {
        Empty();
        text_ = kzBStrAlloc(other.text_);
    }
    return *this;
}

void CkzBStr::Empty() {
    kzBStrFree(text_);
    text_ = nullptr;
}

// After this the caller owns the block and must free it with kzBStrFree.
wchar_t* CkzBStr::Detach() {
    wchar_t* text = text_;
    text_ = nullptr;
    return text;
}
