/*
 * Formats debug lines into a fixed 512-byte buffer and writes each one to standard error with a
 * single fputs. The levelled path drops lines below the threshold, then builds a bracketed prefix
 * of component, file and line-number fields through writeField and writeText. It appends the
 * printf-style message and then cuts the message so the suffix still fits. The raw path formats
 * the message alone. Every writer stops at the buffer end and keeps the text NUL-terminated.
 */
#include "kzvold/Kzsdbg.h"

#include <cstdio>
#include <cstring>

#include "kzvold/NumberText.h"

namespace nKZVOLD000 {
namespace {

// Copies text as far as room allows, always NUL-terminated; returns the position of the NUL.
char* writeText(char* position, char* end, const char* text) {
    // With no room even for the NUL, nothing is written and the position comes back unchanged, so
    // later calls write nothing either.
    if (position >= end) {
        return position;
    }
    // One byte is kept for the NUL: with 4 bytes left, "abcdef" is copied as "abc".
    const size_t room = static_cast<size_t>(end - position) - 1;
    size_t length = std::strlen(text);
    if (length > room) {
        length = room;
    }
    std::memcpy(position, text, length);
    position[length] = '\0';
    return position + length;
}

// Right-aligns text in a field of width filled with fill; a longer text keeps its last
// width characters, where paths differ.
char* writeField(char* position, char* end, const char* text, size_t width, char fill) {
    // Capping the width keeps the field and its NUL inside this local array.
    char field[kKzsdbgFileWidth + 1];
    if (width > kKzsdbgFileWidth) {
        width = kKzsdbgFileWidth;
    }
    const size_t length = std::strlen(text);
    if (length < width) {
        std::memset(field, fill, width - length);
        std::memcpy(field + width - length, text, length + 1);
    } else {
        // Copies the last width characters and the text's own NUL: a 40-character path in the
        // 32-wide field keeps characters 8 to 39.
        std::memcpy(field, text + length - width, width + 1);
    }
    return writeText(position, end, field);
}

void sink(const char* line) {
    std::fputs(line, stderr);
}

}  // namespace

bool kzsdbgFormatV(KzsdbgLine& line, int32_t level, const KzsdbgLocation& location,
                   const char* format, va_list arguments) {
    line[0] = '\0';
    if (level < kKzsdbgThreshold) {
        return false;
    }
    char* const end = line + kKzsdbgLineSize;
    // A line of 0 has no digits, so its field is all fill.
    char digits[kFormatUnsignedSize] = "";
    if (location.line > 0) {
        formatUnsigned(digits, static_cast<uint64_t>(location.line), 10);
    }
    char* position = writeText(line, end, "[");
    position = writeField(position, end, kKzsdbgComponent, kKzsdbgComponentWidth, ' ');
    position = writeText(position, end, "|");
    position = writeField(position, end, location.file != nullptr ? location.file : "",
                          kKzsdbgFileWidth, ' ');
    position = writeText(position, end, "|");
    position = writeField(position, end, digits, kKzsdbgLineNumberWidth, '0');
    position = writeText(position, end, "] ");
    // vsnprintf bounds the message to the room left and terminates it; if the prefix filled the
    // buffer, only a NUL fits.
    std::vsnprintf(position, static_cast<size_t>(end - position), format, arguments);

    const char* suffix = location.suffix != nullptr ? location.suffix : "";
    const size_t suffixLength = std::strlen(suffix);
    // cut is the last index where the message may end so the suffix and its NUL still fit. For the
    // "\n" suffix, cut is 510, so a longer message loses its tail. A suffix of 511 or more
    // characters gives 0 and is itself cut by writeText.
    const size_t cut = suffixLength < kKzsdbgLineSize ? kKzsdbgLineSize - 1 - suffixLength : 0;
    line[cut] = '\0';
    writeText(line + std::strlen(line), end, suffix);
    return true;
}

bool kzsdbgFormat(KzsdbgLine& line, int32_t level, const KzsdbgLocation& location,
                  const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const bool printable = kzsdbgFormatV(line, level, location, format, arguments);
    va_end(arguments);
    return printable;
}

void kzsdbgFormatRawV(KzsdbgLine& line, const char* format, va_list arguments) {
    line[0] = '\0';  // a failing format leaves an empty line
    std::vsnprintf(line, kKzsdbgLineSize, format, arguments);
    // Forcing the last byte to NUL keeps the line terminated whatever vsnprintf left behind.
    line[kKzsdbgLineSize - 1] = '\0';
}

void kzsdbgPrint(int32_t level, const KzsdbgLocation& location, const char* format, ...) {
    KzsdbgLine line;
    va_list arguments;
    va_start(arguments, format);
    const bool printable = kzsdbgFormatV(line, level, location, format, arguments);
    va_end(arguments);
    if (printable) {
        sink(line);
    }
}

void kzsdbgPrintRaw(const char* format, ...) {
    KzsdbgLine line;
    va_list arguments;
    va_start(arguments, format);
    kzsdbgFormatRawV(line, format, arguments);
    va_end(arguments);
    // Raw lines have no level check and are always written.
    sink(line);
}

}  // namespace nKZVOLD000
