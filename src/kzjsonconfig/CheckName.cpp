/*
 * Validates a device alias against ordered rules, stops at the first rule the name breaks, and
 * records it in the status with usage data giving the string or a position. The checks run in this
 * order: null, empty, forbidden character, spaces, leading underscore, length. A name that breaks
 * several rules reports the earliest one.
 */
#include "kzjsonconfig/CheckName.h"

#include <cstring>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"

namespace kzcheckname {

namespace {

// Control characters and the ASCII punctuation except "-" and "_"; the space has its own rule.
constexpr char kInvalidCharacters[] =
    "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
    "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F"
    "!\"#$%&'()*+,./:;<=>?@[\\]^`{|}~\x7F";

// Sets the error and returns the cursor for its ordered data (invalid when the status already
// held an error).
kzerr::OrderedDataCursor fail(kzerr::Status& status, int32_t code,
                              const kzerr::ErrorLocation& location) {
    // When setError refuses because the status already holds an error, an empty cursor is returned
    // instead of one for that earlier error's data.
    if (!status.setError(code, location)) {
        return {};
    }
    return kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status);
}

}  // namespace

void checkName(const char* name, bool allowSpaces, kzerr::Status& status) {
    checkNameWithMaxLength(name, allowSpaces, kMaxNameLength, status);
}

void checkNameWithMaxLength(const char* name, bool allowSpaces, size_t maxLength,
                            kzerr::Status& status) {
    if (name == nullptr) {
        fail(status, kzpql::kErrorNULLPtr, KZ_ERROR_LOCATION("kzpql::kErrorNULLPtr"));
        return;
    }
    const size_t length = std::strlen(name);
    if (length == 0) {
        fail(status, kzpql::kErrorEmptyString, KZ_ERROR_LOCATION("kzpql::kErrorEmptyString"));
        return;
    }
    // strcspn gives the index of the first listed character, or the length when none occurs. For
    // example, "ab.c" gives 2, which becomes the reported position.
    const size_t invalid = std::strcspn(name, kInvalidCharacters);
    if (invalid < length) {
        fail(status, kzpql::kErrorInvalidCharInString,
             KZ_ERROR_LOCATION("kzpql::kErrorInvalidCharInString"))
            .addUsageUInt64("kUsageTypePositionOfInvalidCharacter", invalid)
            .addUsageString("kUsageTypeInvalidString", name);
        return;
    }
    // With spaces allowed, only the ends are checked: "a b" passes, while " ab" and "ab " fail.
    // Without them, a space anywhere fails as a forbidden character at its position.
    if (allowSpaces) {
        if (name[0] == ' ') {
            fail(status, kzpql::kErrorLeadingSpaceInString,
                 KZ_ERROR_LOCATION("kzpql::kErrorLeadingSpaceInString"))
                .addUsageString("kUsageTypeInvalidString", name);
            return;
        }
        if (name[length - 1] == ' ') {
            fail(status, kzpql::kErrorTrailingSpaceInString,
                 KZ_ERROR_LOCATION("kzpql::kErrorTrailingSpaceInString"))
                .addUsageString("kUsageTypeInvalidString", name);
            return;
        }
    } else if (const char* space = std::strchr(name, ' ')) {
        fail(status, kzpql::kErrorInvalidCharInString,
             KZ_ERROR_LOCATION("kzpql::kErrorInvalidCharInString"))
            .addUsageUInt64("kUsageTypePositionOfInvalidCharacter",
                            static_cast<uint64_t>(space - name))
            .addUsageString("kUsageTypeInvalidString", name)
            .addComment("whitespace is not allowed.");
        return;
    }
    // This rule runs after the character checks, so "_a" fails here while "-a" passes.
    if (name[0] == '_') {
        fail(status, kzpql::kErrorLeadingUnderscoreInString,
             KZ_ERROR_LOCATION("kzpql::kErrorLeadingUnderscoreInString"))
            .addUsageString("kUsageTypeInvalidString", name);
        return;
    }
    // The length is in bytes, not characters: 200 two-byte UTF-8 characters make 400 bytes and
    // exceed the default 254. This last check needs no return.
    if (length > maxLength) {
        fail(status, kzpql::kErrorNameTooLong, KZ_ERROR_LOCATION("kzpql::kErrorNameTooLong"))
            .addUsageUInt64("kUsageTypeMaxLength", maxLength);
    }
}

}  // namespace kzcheckname
