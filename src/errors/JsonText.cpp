/*
 * Writes and reads JSON text in place inside a fixed buffer that is padded with NULs and ends in a
 * sentinel byte. initBuffer sets up that padding, and the writers insert an item by shifting the
 * tail right into it, adding whatever comma the insertion point calls for. The growing variants
 * ask the caller's callback for a bigger buffer and retry when the padding is too short. A
 * container writer returns the new container's closing bracket, where its members go, and leave
 * steps past that bracket. The readers validate with a recursive scanner limited to kMaxDepth and
 * decode escapes to UTF-8, reporting failure as null or a default.
 */
#include "errors/JsonText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <boost/locale/utf.hpp>

namespace kzerr {
namespace JsonText {

namespace {

// Containers nested deeper than this are refused so that hostile text cannot exhaust the
// stack of the recursive reader.
constexpr int kMaxDepth = 256;

// Scratch space for one formatted number; the longest case, a float printed with %.20g, stays well
// under it.
constexpr size_t kScratchSize = 64;

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

const char* skipSpace(const char* p) {
    while (isJsonSpace(*p)) {
        ++p;
    }
    return p;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// ---- writing -------------------------------------------------------------------------------

// The short escape letter of a byte, or 0 when it has none.
char shortEscape(unsigned char c) {
    switch (c) {
        case 0x08:
            return 'b';
        case 0x09:
            return 't';
        case 0x0A:
            return 'n';
        case 0x0C:
            return 'f';
        case 0x0D:
            return 'r';
        case 0x22:
            return '"';
        case 0x5C:
            return '\\';
        default:
            return 0;
    }
}

bool needsUnicodeEscape(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// U+FFFD, written for every byte of a caller's text that is not part of a valid UTF-8
// sequence: texts in another encoding must not make the whole details unreadable.
constexpr char kReplacement[] = "\xEF\xBF\xBD";
constexpr size_t kReplacementSize = sizeof kReplacement - 1;

// Bytes of the valid UTF-8 sequence (at most 4) that starts at the non-ASCII byte at p, or 0.
// Overlong forms, surrogates and code points above U+10FFFF are not valid.
size_t utf8SequenceLength(const char* p) {
    using Utf8 = boost::locale::utf::utf_traits<char>;
    const char* next = p;
    // strnlen limits the decode window to the widest sequence without reading past the terminating
    // NUL, so a sequence cut short by the NUL reports incomplete.
    const boost::locale::utf::code_point c = Utf8::decode(next, p + strnlen(p, Utf8::max_width));
    if (c == boost::locale::utf::illegal || c == boost::locale::utf::incomplete) {
        return 0;
    }
    // The decoder moves next past the sequence, so the difference is its length in bytes, for
    // example 2 for a two-byte sequence.
    return static_cast<size_t>(next - p);
}

// Must count exactly the bytes writeEscaped produces, because makeRoom opens a gap of this size
// before the write; for example, a, a quotation mark and byte 0x01 count 1 + 2 + 6 = 9.
size_t escapedLength(const char* text) {
    size_t length = 0;
    for (const char* p = text; *p != '\0';) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80) {
            const size_t sequence = utf8SequenceLength(p);
            length += sequence != 0 ? sequence : kReplacementSize;
            p += sequence != 0 ? sequence : 1;
            continue;
        }
        if (shortEscape(c) != 0) {
            length += 2;
        } else if (needsUnicodeEscape(c)) {
            length += 6;
        } else {
            length += 1;
        }
        ++p;
    }
    return length;
}

char* writeEscaped(char* out, const char* text) {
    static const char kHex[] = "0123456789abcdef";
    for (const char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80) {
            const size_t sequence = utf8SequenceLength(p);
            if (sequence == 0) {
                out = std::copy_n(kReplacement, kReplacementSize, out);
            } else {
                out = std::copy_n(p, sequence, out);
                // Advances by sequence - 1 because the loop's own ++p takes the last step.
                p += sequence - 1;
            }
            continue;
        }
        const char letter = shortEscape(c);
        if (letter != 0) {
            *out++ = '\\';
            *out++ = letter;
        } else if (needsUnicodeEscape(c)) {
            // Same bytes as "\\u%04x", without a NUL written into the gap.
            *out++ = '\\';
            *out++ = 'u';
            *out++ = '0';
            *out++ = '0';
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 0x0F];
        } else {
            *out++ = static_cast<char>(c);
        }
    }
    return out;
}

// Any byte other than '{' maps to the array bracket; every caller here passes a bracket.
char closingFor(char opening) {
    return opening == '{' ? '}' : ']';
}
char openingFor(char closing) {
    return closing == '}' ? '{' : '[';
}

// Opens a gap of `size` bytes for an item at `position`, adding the separating comma the
// position calls for. Returns the first byte the item fills, or null (text unchanged) when
// the room up to the sentinel is short.
char* makeRoom(char* position, size_t size) {
    // At an opening bracket, the item goes right after it, followed by a comma unless the
    // container is empty. At a closing bracket, it goes before it, preceded by a comma unless the
    // container is empty. At the terminating NUL there is no comma, and anywhere else there is a
    // comma before.
    enum class Comma { none, before, after };
    char* insertAt = position;
    Comma comma = Comma::before;
    const char c = *position;
    if (c == '{' || c == '[') {
        insertAt = position + 1;
        comma = *skipSpace(insertAt) == closingFor(c) ? Comma::none : Comma::after;
    } else if (c == '}' || c == ']') {
        // Walks back over spaces to see whether the byte before the closing bracket is its opening
        // bracket, which means the container is empty.
        const char* p = position - 1;
        while (isJsonSpace(*p)) {
            --p;
        }
        comma = *p == openingFor(c) ? Comma::none : Comma::before;
    } else if (c == '\0') {
        comma = Comma::none;
    }
    if (comma != Comma::none) {
        ++size;
    }

    // room counts the NUL bytes after the terminator up to the first byte that is not NUL. For
    // example, 10 bytes of text in a 16-byte buffer with the sentinel last leave 4, which keeps
    // one NUL as the terminator.
    char* nul = insertAt + std::strlen(insertAt);
    size_t room = 0;
    while (room < size && nul[1 + room] == '\0') {
        ++room;
    }
    if (room < size) {
        return nullptr;
    }
    // The tail, without its terminator, moves right by size, and a new terminator follows it; the
    // caller fills the gap.
    std::memmove(insertAt + size, insertAt, static_cast<size_t>(nul - insertAt));
    nul[size] = '\0';

    if (comma == Comma::before) {
        *insertAt = ',';
        return insertAt + 1;
    }
    if (comma == Comma::after) {
        // With a comma after, the item fills the first size-1 bytes of the gap and the comma, in
        // the last byte, separates it from the container's former first member.
        insertAt[size - 1] = ',';
    }
    return insertAt;
}

// Writes `"name":` (when a name is given) and the value of `valueSize` bytes produced by
// fill(out) -> end; returns the byte after the item.
template <typename Fill>
char* insertItem(char* position, const char* name, size_t valueSize, Fill fill) {
    if (position == nullptr) {
        return nullptr;
    }
    // The escaped name plus two quotation marks and the colon.
    const size_t nameSize = name != nullptr ? escapedLength(name) + 3 : 0;
    char* out = makeRoom(position, nameSize + valueSize);
    if (out == nullptr) {
        return nullptr;
    }
    if (name != nullptr) {
        *out++ = '"';
        out = writeEscaped(out, name);
        *out++ = '"';
        *out++ = ':';
    }
    // fill must write exactly valueSize bytes; the gap was sized to that.
    return fill(out);
}

char* insertRaw(char* position, const char* name, const char* text, size_t length) {
    return insertItem(position, name, length, [text, length](char* out) {
        std::memcpy(out, text, length);
        return out + length;
    });
}

// Retries a plain write after each enlargement until it fits or the buffer cannot grow.
template <typename Insert>
char* growing(char* position, const JsonGrowHandler& grow, Insert insert) {
    // Each retry starts from the position the callback returns, which must point at the same place
    // in the enlarged buffer; a null from the callback ends the loop with null.
    while (position != nullptr) {
        char* result = insert(position);
        // Without a callback, a buffer that is too short is final.
        if (result != nullptr || grow.callback == nullptr) {
            return result;
        }
        position = grow.callback(position, grow.userData);
    }
    return nullptr;
}

// ---- reading -------------------------------------------------------------------------------

struct ReadFailure {
    // Records where the scan stopped and which error constant applies, taken from the failing
    // step.
    const char* position = nullptr;
    int number = 0;
};

// Returns null so that a caller can record the failure and return in one statement.
const char* fail(ReadFailure& failure, const char* position, int number) {
    failure.position = position;
    failure.number = number;
    return nullptr;
}

// p at the opening quotation mark; returns the byte after the closing one.
const char* scanString(const char* p, ReadFailure& failure) {
    const char* q = p + 1;
    for (;;) {
        const auto c = static_cast<unsigned char>(*q);
        if (c == '"') {
            return q + 1;
        }
        // Raw control bytes are not allowed in a string, and the NUL that ends the text is one of
        // them.
        if (c < 0x20) {  // includes the NUL: not terminated
            return fail(failure, q, kBadString);
        }
        if (c != '\\') {
            ++q;
            continue;
        }
        switch (q[1]) {
            case '"':
            case '/':
            case '\\':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                q += 2;
                break;
            case 'u':
                for (int i = 2; i < 6; ++i) {
                    if (hexDigit(q[i]) < 0) {
                        return fail(failure, q, kBadEscape);
                    }
                }
                q += 6;
                break;
            default:
                return fail(failure, q, kBadEscape);
        }
    }
}

// p at a digit or "-"; returns the byte after the number.
const char* scanNumber(const char* p, bool& hasFraction, ReadFailure& failure) {
    // The first byte, a digit or a minus sign, is taken as it is. For example, "12.5e3" sets
    // hasFraction at the point and again at the e, and the scan ends after the 3.
    const char* q = p + 1;
    hasFraction = false;
    while (isDigit(*q)) {
        ++q;
    }
    if (*q == '.') {
        hasFraction = true;
        ++q;
        while (isDigit(*q)) {
            ++q;
        }
    }
    if (*q == 'e' || *q == 'E') {
        hasFraction = true;
        ++q;
        if (*q == '+' || *q == '-') {
            ++q;
        } else if (!isDigit(*q)) {
            // After e there must be a sign or a digit; "1e" fails with kBadNumber at the byte
            // after the e.
            return fail(failure, q, kBadNumber);
        }
        while (isDigit(*q)) {
            ++q;
        }
    }
    return q;
}

// Declared ahead because containers and values scan each other recursively.
const char* scanValue(const char* p, int depth, Value* value, ReadFailure& failure);

// p at "{" or "["; returns the byte after the matching closing bracket.
const char* scanContainer(const char* p, int depth, ReadFailure& failure) {
    const bool isObject = *p == '{';
    const char closing = closingFor(*p);
    const int ownError = isObject ? kBadObject : kBadArray;
    // Starting from depth 0, as readValue does, 256 nested containers pass and the 257th fails at
    // the byte after its bracket.
    if (depth >= kMaxDepth) {
        return fail(failure, p + 1, ownError);
    }
    const char* q = skipSpace(p + 1);
    if (*q == closing) {
        return q + 1;
    }
    for (;;) {
        if (*q == '\0') {
            return fail(failure, q, ownError);
        }
        if (isObject) {
            if (*q != '"') {
                return fail(failure, q, kBadString);
            }
            q = scanString(q, failure);
            if (q == nullptr) {
                return nullptr;
            }
            q = skipSpace(q);
            if (*q != ':') {
                // A NUL where a colon or separator should be is reported as the container's own
                // error: the text ended inside it.
                return fail(failure, q, *q == '\0' ? ownError : kColonExpected);
            }
            q = skipSpace(q + 1);
            if (*q == '\0') {
                return fail(failure, q, ownError);
            }
        }
        q = scanValue(q, depth + 1, nullptr, failure);
        if (q == nullptr) {
            return nullptr;
        }
        q = skipSpace(q);
        if (*q == closing) {
            return q + 1;
        }
        if (*q != ',') {
            return fail(failure, q, *q == '\0' ? ownError : kSeparatorExpected);
        }
        q = skipSpace(q + 1);
        // A closing bracket right after a comma is refused; for example, [1,] fails here.
        if (*q == closing) {
            return fail(failure, q, kTrailingComma);
        }
    }
}

// The alternatives string, number, object, array, bool and null each start with their own
// bytes, so at most one can get past the first byte; every other one fails right there, and
// the string alternative, tried first, takes those ties. Dispatching on the first byte thus
// reports the furthest failure, earlier alternative on a tie.
const char* scanValue(const char* p, int depth, Value* value, ReadFailure& failure) {
    p = skipSpace(p);
    Value local;
    // Callers that only skip a value pass null; the results then go to a local and are dropped.
    Value& v = value != nullptr ? *value : local;
    const char* end = nullptr;
    if (*p == '"') {
        end = scanString(p, failure);
        if (end != nullptr) {
            v.kind = ValueKind::string;
            v.start = p + 1;
            // start and length cover the escaped content between the quotes, not decoded text; for
            // example, a followed by \n gives length 3.
            v.length = static_cast<size_t>(end - 1 - v.start);
        }
    } else if (isDigit(*p) || *p == '-') {
        bool hasFraction = false;
        end = scanNumber(p, hasFraction, failure);
        if (end != nullptr) {
            v.kind = ValueKind::number;
            v.start = p;
            v.length = static_cast<size_t>(end - p);
            v.hasFraction = hasFraction;
        }
    } else if (*p == '{' || *p == '[') {
        end = scanContainer(p, depth, failure);
        if (end != nullptr) {
            v.kind = *p == '{' ? ValueKind::object : ValueKind::array;
            v.start = p;
        }
    } else if (std::strncmp(p, "true", 4) == 0 || std::strncmp(p, "false", 5) == 0) {
        v.kind = ValueKind::boolean;
        v.start = p;
        v.boolean = *p == 't';
        end = p + (v.boolean ? 4 : 5);
    } else if (std::strncmp(p, "null", 4) == 0) {
        v.kind = ValueKind::null;
        v.start = p;
        end = p + 4;
    } else {
        // Any other first byte, including the NUL of an empty text, fails as kBadString.
        return fail(failure, p, kBadString);
    }
    // end stays null after a failed string, number or container, so v.end is null too and failure
    // holds the details.
    v.end = end;
    return end;
}

// Decodes one byte or escape of escaped content at `in` (before `end`) into out; returns the
// number of bytes written (1 to 4) and advances in, or 0 for an invalid escape.
int decodeUnit(const char*& in, const char* end, char out[4]) {
    if (*in != '\\') {
        out[0] = *in++;
        return 1;
    }
    // A backslash needs at least one more byte inside the content.
    if (end - in < 2) {
        return 0;
    }
    const char letter = in[1];
    char simple = 0;
    switch (letter) {
        case '"':
        case '/':
        case '\\':
            simple = letter;
            break;
        case 'b':
            simple = 0x08;
            break;
        case 'f':
            simple = 0x0C;
            break;
        case 'n':
            simple = 0x0A;
            break;
        case 'r':
            simple = 0x0D;
            break;
        case 't':
            simple = 0x09;
            break;
        case 'u':
            break;
        default:
            return 0;
    }
    if (simple != 0) {
        out[0] = simple;
        in += 2;
        return 1;
    }

    auto readCodeUnit = [end](const char* p, uint32_t& unit) {
        // Each code unit takes six bytes inside the content: a backslash, u and four hex digits.
        if (end - p < 6 || p[0] != '\\' || p[1] != 'u') {
            return false;
        }
        unit = 0;
        for (int i = 2; i < 6; ++i) {
            const int digit = hexDigit(p[i]);
            if (digit < 0) {
                return false;
            }
            unit = unit << 4 | static_cast<uint32_t>(digit);
        }
        return true;
    };
    uint32_t codePoint = 0;
    if (!readCodeUnit(in, codePoint) || codePoint == 0 ||
        (codePoint >= 0xDC00 && codePoint <= 0xDFFF)) {
        return 0;
    }
    const char* next = in + 6;
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
        uint32_t low = 0;
        if (!readCodeUnit(next, low) || low < 0xDC00 || low > 0xDFFF) {
            return 0;
        }
        codePoint = (codePoint - 0xD800) * 1024 + (low - 0xDC00) + 0x10000;
        next += 6;
    }
    in = next;
    // UTF-8 by range: 1 byte below 0x80, 2 below 0x800, 3 below 0x10000, otherwise 4; for example,
    // 0xE9 becomes C3 A9.
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | codePoint >> 6);
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | codePoint >> 12);
        out[1] = static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | codePoint >> 18);
    out[1] = static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

// Whether escaped content decodes to exactly `name`.
bool decodedEquals(const char* content, const char* end, const char* name) {
    char unit[4];
    while (content < end) {
        const int count = decodeUnit(content, end, unit);
        // Decoded bytes are never NUL, so a shorter name stops strncmp with a mismatch.
        if (count == 0 || std::strncmp(name, unit, static_cast<size_t>(count)) != 0) {
            return false;
        }
        name += count;
    }
    return *name == '\0';
}

// Checks the current locale's decimal separator by printing 1.5; "1,5" means a comma.
bool localeUsesDecimalComma() {
    char probe[kScratchSize];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    return probe[1] == ',';
}

}  // namespace

// ---- buffer set-up ---------------------------------------------------------------------------

char* initBuffer(char* buffer, uint32_t size, const char* text) {
    // The buffer needs at least room for a terminating NUL and the sentinel.
    if (buffer == nullptr || size < 2) {
        return nullptr;
    }
    size_t length = 0;
    if (text != nullptr) {
        length = std::strlen(text);
        // The text must leave one NUL and the sentinel after it; for example, size 16 takes at
        // most 14 bytes.
        if (length > size - 2u) {
            return nullptr;
        }
        std::memmove(buffer, text, length);
    } else {
        // With no text, the buffer's own content, up to size-1 bytes, is kept and the rest is
        // cleared.
        length = strnlen(buffer, size - 1u);
        if (length > size - 2u) {
            return nullptr;
        }
    }
    std::memset(buffer + length, 0, size - 1u - length);
    buffer[size - 1] = kSentinel;
    // Returns the text's last byte; for "{}" that is the '}', where the first member is inserted.
    // An empty buffer returns its start, where an insert at the NUL adds no comma.
    return length == 0 ? buffer : buffer + length - 1;
}

// ---- plain writers ---------------------------------------------------------------------------

char* insertString(char* position, const char* name, const char* value) {
    if (value == nullptr) {
        return nullptr;
    }
    // escapedLength plus the two quotes is exactly what the fill writes.
    return insertItem(position, name, escapedLength(value) + 2, [value](char* out) {
        *out++ = '"';
        out = writeEscaped(out, value);
        *out++ = '"';
        return out;
    });
}

char* insertInt(char* position, const char* name, int32_t value) {
    char digits[kScratchSize];
    // snprintf returns the count of digits written; any int32 fits in the scratch buffer.
    const int length = std::snprintf(digits, sizeof digits, "%i", static_cast<int>(value));
    return insertRaw(position, name, digits, static_cast<size_t>(length));
}

char* insertUInt(char* position, const char* name, uint32_t value) {
    char digits[kScratchSize];
    const int length = std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(value));
    return insertRaw(position, name, digits, static_cast<size_t>(length));
}

char* insertUInt64(char* position, const char* name, uint64_t value) {
    char digits[kScratchSize];
    const int length =
        std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value));
    return insertRaw(position, name, digits, static_cast<size_t>(length));
}

char* insertFloat(char* position, const char* name, float value) {
    // JSON has no literal for these; a bare nan or inf would make the whole text unreadable.
    if (std::isnan(value)) {
        return insertString(position, name, "NaN");
    }
    if (std::isinf(value)) {
        return insertString(position, name, value < 0 ? "-Infinity" : "Infinity");
    }
    char digits[kScratchSize];
    // 20 significant digits are more than a float needs, so the text reads back as the same value.
    const int length = std::snprintf(digits, sizeof digits, "%.20g", static_cast<double>(value));
    if (length < 0 || static_cast<size_t>(length) >= sizeof digits) {
        return nullptr;
    }
    // JSON needs the point whatever the locale's decimal separator.
    for (char* p = digits; *p != '\0' && *p != '.'; ++p) {
        if (*p == ',') {
            *p = '.';
            break;
        }
    }
    return insertRaw(position, name, digits, static_cast<size_t>(length));
}

char* insertBool(char* position, const char* name, int value) {
    // Only the low byte of value counts; for example, 256 writes false.
    return (value & 0xFF) != 0 ? insertRaw(position, name, "true", 4)
                               : insertRaw(position, name, "false", 5);
}

char* insertObject(char* position, const char* name) {
    // The returned position is the new closing bracket, so members added there land inside the new
    // container.
    char* end = insertRaw(position, name, "{}", 2);
    return end != nullptr ? end - 1 : nullptr;
}

char* insertArray(char* position, const char* name) {
    char* end = insertRaw(position, name, "[]", 2);
    return end != nullptr ? end - 1 : nullptr;
}

// ---- growing writers -------------------------------------------------------------------------

char* addString(char* position, const char* name, const char* value, const JsonGrowHandler& grow) {
    if (value == nullptr) {
        return nullptr;
    }
    return growing(position, grow, [&](char* p) { return insertString(p, name, value); });
}

char* addStdString(char* position, const char* name, const std::string& value,
                   const JsonGrowHandler& grow) {
    return addString(position, name, value.c_str(), grow);
}

char* addInt(char* position, const char* name, int32_t value, const JsonGrowHandler& grow) {
    return growing(position, grow, [&](char* p) { return insertInt(p, name, value); });
}

char* addUInt(char* position, const char* name, uint32_t value, const JsonGrowHandler& grow) {
    return growing(position, grow, [&](char* p) { return insertUInt(p, name, value); });
}

char* addUInt64(char* position, const char* name, uint64_t value, const JsonGrowHandler& grow) {
    return growing(position, grow, [&](char* p) { return insertUInt64(p, name, value); });
}

char* addFloat(char* position, const char* name, float value, const JsonGrowHandler& grow) {
    return growing(position, grow, [&](char* p) { return insertFloat(p, name, value); });
}

char* addBool(char* position, const char* name, int value, const JsonGrowHandler& grow) {
    return growing(position, grow, [&](char* p) { return insertBool(p, name, value); });
}

char* beginObject(char* position, const char* name, const JsonGrowHandler& grow) {
    return growing(position, grow, [&](char* p) { return insertObject(p, name); });
}

char* beginArray(char* position, const char* name, const JsonGrowHandler& grow) {
    return growing(position, grow, [&](char* p) { return insertArray(p, name); });
}

// Steps past the closing bracket returned by beginObject or beginArray to the byte that follows
// it.
char* leave(char* position) {
    return position != nullptr ? position + 1 : nullptr;
}

char* leaveArray(char* position) {
    return position != nullptr ? position + 1 : nullptr;
}

// ---- readers ---------------------------------------------------------------------------------

char* firstElement(char* position) {
    if (position == nullptr) {
        return nullptr;
    }
    char* p = const_cast<char*>(skipSpace(position));
    if (*p != '[') {
        return nullptr;
    }
    p = const_cast<char*>(skipSpace(p + 1));
    // An empty array has no first element and gives null, the same as a value that is not an
    // array.
    return *p == ']' ? nullptr : p;
}

char* nextElement(char* position) {
    if (position == nullptr) {
        return nullptr;
    }
    char* p = const_cast<char*>(skipSpace(position));
    // Gives null after the last element, where the next byte is the closing bracket.
    if (*p != ',') {
        return nullptr;
    }
    return const_cast<char*>(skipSpace(p + 1));
}

Value readValue(const char* position) {
    Value value;
    if (position == nullptr) {
        value.errorNumber = kNoText;
        return value;
    }
    ReadFailure failure;
    if (scanValue(position, 0, &value, failure) == nullptr) {
        // A failed read returns an empty Value with only the error position and number set,
        // dropping any partial results.
        value = Value{};
        value.errorPosition = failure.position;
        value.errorNumber = failure.number;
    }
    return value;
}

const char* findMember(const char* position, const char* name) {
    if (position == nullptr || name == nullptr) {
        return nullptr;
    }
    // Searches only the members of the object at position; the walk stops with null at the first
    // malformed member.
    const char* q = skipSpace(position);
    if (*q != '{') {
        return nullptr;
    }
    q = skipSpace(q + 1);
    ReadFailure failure;
    while (*q == '"') {
        const char* nameEnd = scanString(q, failure);
        if (nameEnd == nullptr) {
            return nullptr;
        }
        const bool match = decodedEquals(q + 1, nameEnd - 1, name);
        q = skipSpace(nameEnd);
        if (*q != ':') {
            return nullptr;
        }
        q = skipSpace(q + 1);
        if (match) {
            // The result points at the member's value, after the colon and any spaces.
            return q;
        }
        // A skipped value is scanned in full, so a malformed earlier member hides all later ones.
        q = scanValue(q, 1, nullptr, failure);
        if (q == nullptr) {
            return nullptr;
        }
        q = skipSpace(q);
        if (*q != ',') {
            // No comma after a value means the object ended without a match.
            return nullptr;
        }
        q = skipSpace(q + 1);
    }
    return nullptr;
}

const char* readString(const char* position, const char* defaultText, size_t* length,
                       const char** end) {
    const Value value = readValue(position);
    const bool isString = value.kind == ValueKind::string;
    if (end != nullptr) {
        *end = isString ? value.end : nullptr;
    }
    if (length != nullptr) {
        *length = isString ? value.length : (defaultText != nullptr ? std::strlen(defaultText) : 0);
    }
    return isString ? value.start : defaultText;
}

int32_t readInt(const char* position, int32_t defaultValue, const char** end) {
    if (end != nullptr) {
        *end = nullptr;
    }
    const Value value = readValue(position);
    if (value.kind != ValueKind::number) {
        return defaultValue;
    }
    char text[kScratchSize];
    int32_t result = 0;
    if (!value.hasFraction) {
        if (value.length >= sizeof text) {
            return defaultValue;
        }
        std::memcpy(text, value.start, value.length);
        text[value.length] = '\0';
        // Base from the prefix, as "%i" reads it: a leading 0 is octal.
        char* parsedEnd = nullptr;
        errno = 0;
        const long number = std::strtol(text, &parsedEnd, 0);
        // For example, "010" yields 8; text that does not parse or lies outside the int32 range
        // yields the default.
        if (parsedEnd == text || errno == ERANGE || number < INT32_MIN || number > INT32_MAX) {
            return defaultValue;
        }
        result = static_cast<int32_t>(number);
    } else {
        // A long fractional text is cut to 63 bytes before parsing.
        const size_t length = value.length < sizeof text ? value.length : sizeof text - 1;
        std::memcpy(text, value.start, length);
        text[length] = '\0';
        // strtod follows the locale, so the JSON point becomes a comma where the locale uses one.
        if (localeUsesDecimalComma()) {
            char* point = std::strchr(text, '.');
            if (point != nullptr) {
                *point = ',';
            }
        }
        char* parsedEnd = nullptr;
        const double number = std::strtod(text, &parsedEnd);
        // Truncation toward zero must stay inside the 32-bit range (NaN fails both tests).
        if (parsedEnd == text || !(number > -2147483649.0 && number < 2147483648.0)) {
            return defaultValue;
        }
        // Conversion truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
        result = static_cast<int32_t>(number);
    }
    if (end != nullptr) {
        *end = value.end;
    }
    return result;
}

char* unescape(const char* content, size_t length, char* out) {
    // out needs room for length + 1 bytes: decoding never lengthens text, since each escape yields
    // at most as many bytes as it takes.
    if (out == nullptr || (content == nullptr && length != 0)) {
        return nullptr;
    }
    const char* in = content;
    const char* end = content + length;
    char unit[4];
    while (in < end) {
        const int count = decodeUnit(in, end, unit);
        if (count == 0) {
            return nullptr;
        }
        std::memcpy(out, unit, static_cast<size_t>(count));
        out += count;
    }
    *out = '\0';
    return out;
}

const char* endOfContainer(const char* position) {
    if (position == nullptr || (*position != '{' && *position != '[')) {
        return nullptr;
    }
    ReadFailure failure;
    // Returns the closing bracket itself, one byte before the scanner's end, so the result can
    // serve as an insertion position.
    const char* end = scanContainer(position, 0, failure);
    return end != nullptr ? end - 1 : nullptr;
}

}  // namespace JsonText
}  // namespace kzerr
