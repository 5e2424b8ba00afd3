#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "errors/ComponentName.h"

namespace nKZVOLD000 {

// One static record per printing place.
struct KzsdbgLocation {
    const char* file;  // source path
    int32_t line;
    const char* suffix;  // appended after the message
};

// Lines of a lower level are not printed.
inline constexpr int32_t kKzsdbgThreshold = 0x1000;
inline constexpr size_t kKzsdbgLineSize = 512;
inline constexpr const char* kKzsdbgComponent = ::kzerr::kComponentName;
inline constexpr size_t kKzsdbgComponentWidth = 10;
inline constexpr size_t kKzsdbgFileWidth = 32;
inline constexpr size_t kKzsdbgLineNumberWidth = 4;

using KzsdbgLine = char[kKzsdbgLineSize];

// Builds "[component|file|line] message suffix" into line: the fields right-aligned (a longer
// text keeps its last characters), the message cut so that the suffix always fits. Returns
// false, with an empty line, when the level is below the threshold.
bool kzsdbgFormatV(KzsdbgLine& line, int32_t level, const KzsdbgLocation& location,
                   const char* format, va_list arguments);
bool kzsdbgFormat(KzsdbgLine& line, int32_t level, const KzsdbgLocation& location,
                  const char* format, ...) __attribute__((format(printf, 4, 5)));

// Formats without level or prefix, cut to the line size.
void kzsdbgFormatRawV(KzsdbgLine& line, const char* format, va_list arguments);

// The levelled, prefixed print to standard error, one write per line and no lock.
void kzsdbgPrint(int32_t level, const KzsdbgLocation& location, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The bare print to standard error.
void kzsdbgPrintRaw(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace nKZVOLD000

// Prints one line at level from the current source line.
#define KZSDBG_PRINT(level, ...)                                                                \
    do {                                                                                        \
        static const ::nKZVOLD000::KzsdbgLocation kzsdbgLocation_ = {__FILE__, __LINE__, "\n"}; \
        ::nKZVOLD000::kzsdbgPrint((level), kzsdbgLocation_, __VA_ARGS__);                       \
    } while (0)
