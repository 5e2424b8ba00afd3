/*
 * Turns trimmed DriverSetup value texts into numbers and booleans. The signed and narrower
 * conversions go through toUInt64 and then add a sign or a range check. toBool looks the text up
 * in a fixed word list through caselessWordIndex.
 */
#include "kzslid/DriverSetupValues.h"

#include <charconv>
#include <cctype>
#include <cstring>
#include <limits>

namespace kzslid {

bool toUInt64(const std::string& text, uint64_t* value) {
    // from_chars takes no sign or blanks for an unsigned type and refuses what overflows.
    uint64_t number = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, number);
    // from_chars stops at the first non-digit, so ptr != end rejects trailing text such as "12a";
    // "+5" and " 5" fail at the first character.
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        return false;
    }
    *value = number;
    return true;
}

bool toUInt32(const std::string& text, uint32_t* value) {
    uint64_t number = 0;
    if (!toUInt64(text, &number) || number > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    *value = static_cast<uint32_t>(number);
    return true;
}

bool toInt64(const std::string& text, int64_t* value) {
    const bool negative = !text.empty() && text[0] == '-';
    uint64_t magnitude = 0;
    // A lone "-" leaves an empty text, which toUInt64 rejects; "-9223372036854775808" fails too,
    // because its magnitude is above the int64 maximum.
    if (!toUInt64(negative ? text.substr(1) : text, &magnitude) ||
        magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return false;
    }
    const int64_t number = static_cast<int64_t>(magnitude);
    *value = negative ? -number : number;
    return true;
}

bool toInt32(const std::string& text, int32_t* value) {
    int64_t number = 0;
    // Example: "-2147483648" passes toInt64 and the lower bound, while "2147483648" fails the
    // upper one.
    if (!toInt64(text, &number) || number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    *value = static_cast<int32_t>(number);
    return true;
}

bool toBool(const std::string& text, bool* value) {
    static const char* const kWords[] = {"1", "vi_true", "true", "0", "vi_false", "false"};
    const int32_t index = caselessWordIndex(text, kWords, 6);
    if (index < 0) {
        return false;
    }
    *value = index < 3;
    return true;
}

int32_t caselessWordIndex(const std::string& text, const char* const* words, int32_t count) {
    for (int32_t index = 0; index < count; ++index) {
        const char* word = words[index];
        // A length mismatch skips a word before any character is compared, and the first equal
        // word in list order wins.
        if (text.size() != std::strlen(word)) {
            continue;
        }
        size_t n = 0;
        while (n < text.size() && std::tolower(static_cast<unsigned char>(text[n])) ==
                                      std::tolower(static_cast<unsigned char>(word[n]))) {
            ++n;
        }
        if (n == text.size()) {
            return index;
        }
    }
    return -1;
}

}  // namespace kzslid
