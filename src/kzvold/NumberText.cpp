/*
 * Converts unsigned 64-bit values to and from text without the C library. formatUnsigned collects
 * digits least significant first into a local array, then copies them reversed after any prefix.
 * parseUnsigned accumulates digits left to right.
 */
#include "kzvold/NumberText.h"

namespace nKZVOLD000 {
namespace {

// Digits of value, least significant first; returns their count.
int reversedDigits(char* digits, uint64_t value, uint64_t base) {
    int count = 0;
    // do-while so that zero still yields the single digit "0".
    do {
        const auto digit = static_cast<char>(value % base);
        // Digit 11 becomes 'B' and digit 35 becomes 'Z'.
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + (digit - 10));
        value /= base;
    } while (value != 0);
    return count;
}

char* writeReversed(char* out, const char* digits, int count) {
    while (count > 0) {
        *out++ = digits[--count];
    }
    return out;
}

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

char* formatUnsigned(char* out, uint64_t value, uint64_t base) {
    char digits[64];
    if (base == 16) {
        *out++ = '0';
        *out++ = 'x';
    } else if (base != 10) {
        // The base is written in decimal as the prefix: 5 in base 2 gives "2#101", while base 40
        // gives only "40#" because the digit step below is skipped.
        out = writeReversed(out, digits, reversedDigits(digits, base, 10));
        *out++ = '#';
    }
    if (base >= 2 && base <= 36) {
        out = writeReversed(out, digits, reversedDigits(digits, value, base));
    }
    *out = '\0';
    return out;
}

uint64_t parseUnsigned(const char* text, uint64_t base) {
    if (text == nullptr) {
        return 0;
    }
    while (isWhiteSpace(*text)) {
        ++text;
    }
    // Skipped in any base, so "0x12" in base 10 parses as 12.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text += 2;
    }
    uint64_t value = 0;
    for (;; ++text) {
        const char c = *text;
        uint64_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint64_t>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<uint64_t>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<uint64_t>(c - 'A' + 10);
        } else {
            break;
        }
        // Digits are not matched to the base: in base 8, "19" gives 1*8+9 = 17, and values past
        // 2^64 wrap.
        value = value * base + digit;
    }
    return value;
}

}  // namespace nKZVOLD000
