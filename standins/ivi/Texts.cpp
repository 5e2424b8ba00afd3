/*
 * Moves text between std::string and caller-supplied ViChar buffers under the engine's size-query
 * rule, and supplies small text helpers: whitespace trimming, case-blind comparison and number
 * formatting. deliverText chooses between reporting the needed size, a full copy and a cut copy,
 * and hands the cut copy to copyCut.
 */
#include "Texts.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

namespace ivistandin {

ViStatus deliverText(const std::string& text, ViInt32 bufferSize, ViChar* buffer) {
    // The count includes the NUL, so "abc" needs 4.
    const auto needed = static_cast<ViStatus>(text.size() + 1);
    if (bufferSize == 0) {
        return needed;
    }
    if (buffer == nullptr) {
        return IVISTANDIN_ERROR_NULL_POINTER;
    }
    // A negative size takes the full copy, as does a buffer of at least needed bytes.
    if (bufferSize < 0 || bufferSize >= needed) {
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return VI_SUCCESS;
    }
    // Example: "abcdef" with bufferSize 4 writes "abc" plus NUL and returns 7, so a positive
    // answer tells the caller the text was cut.
    copyCut(text, buffer, static_cast<size_t>(bufferSize));
    return needed;
}

void copyCut(const std::string& text, ViChar* buffer, size_t capacity) {
    if (capacity == 0) {
        return;
    }
    // capacity - 1 leaves room for the NUL; capacity 0 returned early because capacity - 1 would
    // wrap around.
    const size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

std::string trimmed(const std::string& text) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    // base() of the reverse iterator points one past the last non-space; for all-space text first
    // reaches end and last reaches begin, so the empty string is returned.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

bool equalsIgnoringCase(const std::string& left, const std::string& right) {
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

std::string numberText(long long value) {
    return std::to_string(value);
}

std::string numberText(double value) {
    char text[32];
    // With no format argument, to_chars writes the shortest text that reads back to the same
    // double, so 0.1 gives "0.1".
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace ivistandin
