/*
 * Offers string helpers for the switch core: null and empty checks, trimming, copying into caller
 * buffers and comma-list splitting. Each refusal is raised through kzerr::ErrorBuilder with an
 * error code and a comment or usage string.
 */
#include "sass/utility/stringUtilities.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/utility/ErrorCodes.h"

namespace sass {

bool isWhiteSpace(char c) {
    // The cast to unsigned char is needed because std::isspace is undefined for negative char
    // values, such as bytes above 0x7F on a signed-char platform.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

namespace {

std::string trimmed(const char* begin, const char* end) {
    while (begin != end && isWhiteSpace(*begin)) {
        ++begin;
    }
    // end[-1] is the last character still kept. The begin check stops an all-white-space range at
    // empty instead of running past it.
    while (end != begin && isWhiteSpace(end[-1])) {
        --end;
    }
    return std::string(begin, end);
}

// Calls visit(trimmed item) for every comma-separated item of a non-empty text, in order.
template <typename Visitor>
void forEachItem(const std::string& text, Visitor visit) {
    const char* begin = text.data();
    const char* const end = begin + text.size();
    // Each comma ends one item, so n commas give n + 1 items. For example, "a, ,b" visits "a", ""
    // and "b", and "a," visits "a" and "".
    for (;;) {
        const char* comma = std::find(begin, end, ',');
        visit(trimmed(begin, comma));
        if (comma == end) {
            return;
        }
        begin = comma + 1;
    }
}

}  // namespace

void raiseNullPointer(const char* variableName) {
    kzerr::ErrorBuilder error(errorNullPointer, KZ_ERROR_LOCATION("errorNullPointer"));
    error.data().addComment((std::string("Variable name: ") + variableName).c_str());
    error.raise();
}

void requireName(const char* name, const char* variableName) {
    if (name == nullptr) {
        raiseNullPointer(variableName);
    }
    // The dereference is reached only for a non-null name, because raiseNullPointer does not
    // return.
    if (*name == '\0') {
        kzerr::ErrorBuilder error(errorEmptyString, KZ_ERROR_LOCATION("errorEmptyString"));
        error.data().addComment((std::string("Variable name: ") + variableName).c_str());
        error.raise();
    }
}

std::string trimWhiteSpace(const std::string& text) {
    return trimmed(text.data(), text.data() + text.size());
}

void copyStringToBuffer(const std::string& text, size_t bufferSize, size_t* bufferSizeNeeded,
                        char* buffer) {
    if (bufferSizeNeeded == nullptr) {
        kzerr::ErrorBuilder error(seas_constants::ERR_NULL_POINTER,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_NULL_POINTER"));
        error.data().addComment("bufferSizeNeeded ptr is null");
        error.raise();
    }
    // The needed size counts the terminating NUL, so "abc" needs 4.
    const size_t needed = text.size() + 1;
    *bufferSizeNeeded = needed;
    if (bufferSize == 0) {
        return;
    }
    if (buffer == nullptr) {
        kzerr::ErrorBuilder error(seas_constants::ERR_NULL_POINTER,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_NULL_POINTER"));
        error.data().addComment("Buffer is null");
        error.raise();
    }
    // For "abc" with bufferSize 2, count is 2: "ab" is copied and the last byte is overwritten,
    // leaving "a". With bufferSize 10, count is 4 and the NUL from c_str is copied.
    const size_t count = std::min(bufferSize, needed);
    std::memcpy(buffer, text.c_str(), count);
    buffer[count - 1] = '\0';
}

void requireEmptyString(const char* text) {
    if (text == nullptr || *text == '\0') {
        return;
    }
    kzerr::ErrorBuilder error(seas_constants::ERR_INVALID_VALUE,
                              KZ_ERROR_LOCATION("seas_constants::ERR_INVALID_VALUE"));
    error.data().addUsageString("kUsageTypeInvalidString", text);
    error.raise();
}

std::vector<std::string> splitCommaList(const std::string& text, int32_t errorCode) {
    std::vector<std::string> items;
    // The empty text gives no items, but "," gives two empty items and raises errorCode.
    if (text.empty()) {
        return items;
    }
    forEachItem(text, [&](std::string item) {
        if (item.empty()) {
            kzerr::ErrorBuilder error(errorCode, KZ_ERROR_LOCATION("errorCode"));
            error.data()
                .addComment("Extra commas found in input")
                .addElaboration("sass_kAuxTermExtraCommas");
            error.raise();
        }
        items.push_back(std::move(item));
    });
    return items;
}

std::vector<std::string> tokenizeCommaList(const std::string& text) {
    std::vector<std::string> items;
    if (text.empty()) {
        return items;
    }
    // Empty items are skipped, so "a,,b" gives "a" and "b", and " , " gives an empty list.
    forEachItem(text, [&](std::string item) {
        if (!item.empty()) {
            items.push_back(std::move(item));
        }
    });
    return items;
}

}  // namespace sass
