#pragma once

#include <cstdint>

// Wide strings of the COM-style interfaces: one malloc'd block of a 32-bit length, the 32-bit
// characters and a zero terminator; the pointer points at the first character. Null is the
// empty string. The allocators never throw: any failure gives null.
wchar_t* kzBStrAlloc(const wchar_t* text);
wchar_t* kzBStrAllocLength(const wchar_t* characters, uint32_t length);
void kzBStrFree(wchar_t* text);
uint32_t kzBStrLength(const wchar_t* text);

// Owns one such block.
class CkzBStr {
public:
    CkzBStr() = default;
    // Copies `text`, or takes it over when `attach` is set.
    explicit CkzBStr(wchar_t* text, bool attach = false);
    CkzBStr(const CkzBStr& other);
    CkzBStr& operator=(const CkzBStr& other);
    ~CkzBStr() { Empty(); }

    void Empty();
    wchar_t* Detach();
    const wchar_t* get() const { return text_; }
    // The address of the held pointer, for an out parameter that receives a new string; the
    // holder must be empty.
    wchar_t** operator&() { return &text_; }
    uint32_t Length() const { return kzBStrLength(text_); }

private:
    wchar_t* text_ = nullptr;
};
