#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sass {

// Hands a text out to a caller's buffer. *bufferSizeNeeded always receives the length + 1;
// bufferSize 0 is a size query (buffer may be null). A short buffer gets the first
// bufferSize - 1 bytes and a NUL, without error: the caller compares the needed size.
// Throws ERR_NULL_POINTER for a null bufferSizeNeeded, or a null buffer with bufferSize > 0.
void copyStringToBuffer(const std::string& text, size_t bufferSize, size_t* bufferSizeNeeded,
                        char* buffer);

// Refuses a null pointer with errorNullPointer and the comment "Variable name: <variableName>".
[[noreturn]] void raiseNullPointer(const char* variableName);
// Refuses a null name as above and an empty one with errorEmptyString and the same comment.
void requireName(const char* name, const char* variableName);

// White space as the process-wide locale classifies it: what every trim of this library removes.
bool isWhiteSpace(char c);

// The text without the white space (as the process's locale classifies it) at either end.
std::string trimWhiteSpace(const std::string& text);

// Refuses a non-empty text (ERR_INVALID_VALUE) where an operation takes no channel name. A null
// text passes; white space is not trimmed, so " " is refused.
void requireEmptyString(const char* text);

// Splits a user-typed comma list: every comma separates two items, each item is trimmed and must
// hold something, else errorCode is thrown. The empty text gives an empty list.
std::vector<std::string> splitCommaList(const std::string& text, int32_t errorCode);

// Splits a comma-separated value of a topology file leniently: items empty after trimming are
// dropped.
std::vector<std::string> tokenizeCommaList(const std::string& text);

}  // namespace sass
