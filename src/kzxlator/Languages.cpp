/*
 * Translates between the message languages' names, indexes and ids through one table whose rows
 * are the three name kinds and whose columns are the language indexes. Name lookups compare
 * ignoring case, for ASCII letters only. An index outside the languages records an
 * invalid-parameter error naming the index, and a fallback is still returned.
 */
#include "kzxlator/Languages.h"

#include "kzvold/StatusCodes.h"
#include "kzxlator/XlatorErrors.h"

namespace kzxlator {
namespace {

// Each table ends with a sentinel row that no lookup returns.
const char* const kNames[3][kLanguageCount + 1] = {
    {"en", "fr", "de", "jp", "ko", "ch", "zz"},
    {"eng", "fra", "deu", "jpn", "kor", "chs", "zzz"},
    {"English", "French", "German", "Japanese", "Korean", "ChineseS", "Invalid"},
};

// Folds on the byte's unsigned value: bytes above 127 are not ASCII letters and stay as they
// are, whatever the locale.
unsigned char asciiUpper(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

bool equalIgnoringAsciiCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (asciiUpper(*a) != asciiUpper(*b)) {
            return false;
        }
    }
    // At least one string has ended here, so they match only if both did: "en" does not match
    // "eng".
    return *a == *b;
}

void reportInvalidLanguage(uint32_t index, kzerr::Status& err) {
    reportError(err, nKZVOLDS100::kzvolderr_invalidParameter, KZXLATOR_HERE,
                {{"gderrorsparser", "invalid language"}, {"lang", index}});
}

}  // namespace

uint32_t languageIndexFromName(const char* name, int kind) {
    if (name == nullptr || kind < kTwoLetterName || kind > kLongName) {
        return kNoLanguage;
    }
    // The loop stops before the sentinel column, so "zz", "zzz" and "Invalid" never match.
    for (uint32_t index = 0; index < kLanguageCount; ++index) {
        if (equalIgnoringAsciiCase(name, kNames[kind][index])) {
            return index;
        }
    }
    return kNoLanguage;
}

uint32_t languageIdFromIndex(uint32_t index, kzerr::Status& err) {
    if (index < kLanguageCount) {
        // Ids count from 1: index 0 (English) gives 1, and index 5 gives 6.
        return index + 1;
    }
    reportInvalidLanguage(index, err);
    return 1;
}

const char* languageName(uint32_t index, kzerr::Status& err) {
    if (index < kLanguageCount) {
        return kNames[kLongName][index];
    }
    reportInvalidLanguage(index, err);
    return "";
}

int32_t unmapErrorCodeInPlace(int32_t* code) {
    return code != nullptr ? *code : 0;
}

}  // namespace kzxlator
