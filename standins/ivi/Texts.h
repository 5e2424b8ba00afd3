#pragma once

// Text handling shared by the engine calls and the hooks.

#include <string>

#include "ivi/IviStandin.h"

namespace ivistandin {

// The engine's buffer rule: bufferSize 0 answers length + 1 and writes nothing; a shorter buffer
// receives the cut text and the answer is length + 1; a negative size, or a buffer large
// enough, receives the whole text and the answer is 0.
ViStatus deliverText(const std::string& text, ViInt32 bufferSize, ViChar* buffer);

// Copies text into a buffer of capacity bytes, cut to fit with its NUL.
void copyCut(const std::string& text, ViChar* buffer, size_t capacity);

// NULL as the empty text.
inline std::string textOf(ViConstString text) {
    return text != nullptr ? text : "";
}

std::string trimmed(const std::string& text);

// Compares ASCII letters without regard to case.
bool equalsIgnoringCase(const std::string& left, const std::string& right);

// Decimal for integers, the shortest text that reads back exactly for reals.
std::string numberText(long long value);
std::string numberText(double value);

}  // namespace ivistandin
