/*
 * Converts between UTF-8 bytes and 32-bit wide characters. decodeOne reads one character, checks
 * its continuation bytes and refuses overlong two-, three- and four-byte forms; the length and
 * decode functions loop over it. encodedLength gives each wide character's byte count, or 0 for a
 * character with no Unicode form. Both the length and the encode function turn that 0 into one "?"
 * byte, so a length computed first matches what encoding writes.
 */
#include "kz/vbt/Utf8.h"

#include <cstdint>

#include "kz/vbt/Exceptions.h"

namespace kz {
namespace vbt {

namespace {

using exception::BufferOverflow;
using exception::InvalidArgument;
using exception::InvalidSequence;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Bytes of the character that `lead` begins; 1 for a byte that begins none (decoding refuses it).
size_t sequenceLength(unsigned char lead) {
    if (lead < 0xC0) {
        return 1;
    }
    if (lead < 0xE0) {
        return 2;
    }
    if (lead < 0xF0) {
        return 3;
    }
    if (lead <= 0xF7) {
        return 4;
    }
    return lead <= 0xFD ? 6 : 1;
}

// Decodes one character at `position`; advances it past the character.
uint32_t decodeOne(const unsigned char*& position, const unsigned char* end) {
    const unsigned char lead = *position;
    auto need = [&](size_t count, int32_t line) {
        // The lead plus `count` continuation bytes must all lie before `end`, each of the form
        // 10xxxxxx.
        if (static_cast<size_t>(end - position) < count + 1) {
            throw InvalidSequence(line, __FILE__);
        }
        for (size_t i = 1; i <= count; ++i) {
            if (!isContinuation(position[i])) {
                throw InvalidSequence(line, __FILE__);
            }
        }
    };
    auto payload = [&](uint32_t value, size_t count) {
        for (size_t i = 1; i <= count; ++i) {
            // Each continuation byte adds six bits: for E2 82 AC, 0x2 becomes 0x82, then 0x82 << 6
            // | 0x2C = 0x20AC.
            value = (value << 6) | (position[i] & 0x3Fu);
        }
        position += count + 1;
        return value;
    };
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    if (lead < 0xE0) {
        // 0xC0 and 0xC1 could only encode values below 0x80, and stray continuation bytes 0x80 to
        // 0xBF reach this branch too; both are refused.
        if (lead <= 0xC1) {
            throw InvalidSequence(62, __FILE__);
        }
        need(1, 62);
        return payload(lead & 0x1Fu, 1);
    }
    if (lead < 0xF0) {
        need(2, 76);
        // A second byte below 0xA0 after 0xE0 would encode a value below 0x800, just as one below
        // 0x90 after 0xF0 would encode a value below 0x10000.
        if (lead == 0xE0 && position[1] < 0xA0) {
            throw InvalidSequence(76, __FILE__);
        }
        return payload(lead & 0x0Fu, 2);
    }
    if (lead <= 0xF7) {
        need(3, 95);
        if (lead == 0xF0 && position[1] < 0x90) {
            throw InvalidSequence(95, __FILE__);
        }
        return payload(lead & 0x07u, 3);
    }
    if (lead <= 0xFD) {
        need(5, 137);
        if (lead != 0xFD && position[1] <= 0x83) {
            throw InvalidSequence(137, __FILE__);
        }
        return payload(lead & 0x01u, 5);
    }
    throw InvalidSequence(151, __FILE__);
}

size_t encodedLength(wchar_t character) {
    const auto value = static_cast<int32_t>(character);
    // Surrogates and values past U+10FFFF have no valid UTF-8 form: other readers would refuse
    // the whole text.
    if (value < 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;  // not encodable
    }
    if (value < 0x80) {
        return 1;
    }
    if (value < 0x800) {
        return 2;
    }
    return value < 0x10000 ? 3 : 4;
}

}  // namespace

size_t Utf8ToWideLength(const char* begin, const char* end) {
    if (begin == nullptr) {
        return 0;
    }
    auto position = reinterpret_cast<const unsigned char*>(begin);
    const auto last = reinterpret_cast<const unsigned char*>(end);
    size_t count = 0;
    while (position < last) {
        // The lead's full sequence must fit before decoding starts, so a text cut inside a
        // character throws here.
        if (static_cast<size_t>(last - position) < sequenceLength(*position)) {
            throw InvalidSequence(172, __FILE__);
        }
        decodeOne(position, last);
        ++count;
    }
    return count;
}

size_t Utf8ToWide(const char* begin, const char* end, wchar_t* wideBegin, wchar_t* wideEnd) {
    if (wideBegin == nullptr || wideEnd < wideBegin) {
        throw InvalidArgument(277, __FILE__);
    }
    auto position = reinterpret_cast<const unsigned char*>(begin);
    const auto last = reinterpret_cast<const unsigned char*>(end);
    wchar_t* out = wideBegin;
    while (position != nullptr && position < last && out < wideEnd) {
        *out++ = static_cast<wchar_t>(decodeOne(position, last));
    }
    // Input left over when the output filled throws after the characters already written: three
    // ASCII bytes into two slots write two, then throw.
    if (position != nullptr && position < last) {
        throw BufferOverflow(303, __FILE__);
    }
    return static_cast<size_t>(out - wideBegin);
}

size_t WideToUtf8Length(const wchar_t* text) {
    size_t total = 0;
    for (; text != nullptr && *text != 0; ++text) {
        const size_t length = encodedLength(*text);
        // Counts one byte for the "?" that WideToUtf8 writes in place of an unencodable character.
        total += length == 0 ? 1 : length;
    }
    return total;
}

size_t WideToUtf8(const wchar_t* begin, const wchar_t* end, char* byteBegin, char* byteEnd) {
    if (byteBegin == nullptr || byteEnd < byteBegin) {
        throw InvalidArgument(235, __FILE__);
    }
    static const unsigned char kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    const wchar_t* position = begin;
    char* out = byteBegin;
    for (; position < end; ++position) {
        const size_t length = encodedLength(*position);
        if (length == 0) {
            if (out == byteEnd) {
                break;
            }
            *out++ = '?';
            continue;
        }
        // A character that does not fit whole ends the loop; the leftover input then throws
        // BufferOverflow instead of writing a cut sequence.
        if (static_cast<size_t>(byteEnd - out) < length) {
            break;
        }
        auto value = static_cast<uint32_t>(*position);
        if (length == 1) {
            *out++ = static_cast<char>(value);
            continue;
        }
        // Fills the continuation bytes from the last one backwards, six bits each, then puts the
        // remaining high bits into the lead: U+20AC gives AC, then 82, then E0 | 2 = E2.
        for (size_t i = length - 1; i > 0; --i) {
            out[i] = static_cast<char>(0x80u | (value & 0x3Fu));
            value >>= 6;
        }
        out[0] = static_cast<char>(kLeadMarks[length] | value);
        out += length;
    }
    if (position < end) {
        throw BufferOverflow(267, __FILE__);
    }
    return static_cast<size_t>(out - byteBegin);
}

}  // namespace vbt
}  // namespace kz
