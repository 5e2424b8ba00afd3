/*
 * The console trace destination sends both write forms to kzsdbgPrintRaw. describe copies the
 * fixed description into a caller buffer and reports its full size. consoleTraceDestination hands
 * out one function-local static instance.
 */
#include "kzvold/ConsoleTraceDestination.h"

#include <cstring>

#include "kzvold/Kzsdbg.h"
#include "kzvold/NumberText.h"

namespace kzhx6 {
namespace nKZVOLD000 {

void tConsoleTraceDestination::write(const char* text) {
    ::nKZVOLD000::kzsdbgPrintRaw("%s", text);
}

void tConsoleTraceDestination::write(const char* text, uint64_t length) {
    // "%.<length>s" prints at most length characters of a text that need not be terminated.
    char format[3 + ::nKZVOLD000::kFormatUnsignedSize] = "%.";
    // Base 10 gives bare digits, so a length of 12 builds "%.12s"; the buffer fits "%.", 20
    // digits, 's' and the NUL.
    char* end = ::nKZVOLD000::formatUnsigned(format + 2, length, 10);
    end[0] = 's';
    end[1] = '\0';
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    ::nKZVOLD000::kzsdbgPrintRaw(format, text);
#pragma GCC diagnostic pop
}

void tConsoleTraceDestination::describe(char* buffer, uint64_t size, uint64_t* length) {
    // kSize counts the NUL: the 19-character description reports 20.
    constexpr uint64_t kSize = sizeof(kDescription);
    if (buffer != nullptr && size != 0) {
        if (size >= kSize) {
            std::memcpy(buffer, kDescription, kSize);
        } else {
            // A short buffer gets the first size-1 characters and a NUL, so size 5 holds " --d";
            // length still reports 20, so the caller can retry with a larger buffer.
            std::memcpy(buffer, kDescription, size - 1);
            buffer[size - 1] = '\0';
        }
    }
    if (length != nullptr) {
        *length = kSize;
    }
}

tConsoleTraceDestination& consoleTraceDestination() {
    static tConsoleTraceDestination destination;
    return destination;
}

}  // namespace nKZVOLD000
}  // namespace kzhx6
