#pragma once

#include <cstdint>

#include "errors/Status.h"

// The message languages: index 0 English, 1 French, 2 German, 3 Japanese, 4 Korean,
// 5 Simplified Chinese, each with a two-letter, a three-letter and a long name.
namespace kzxlator {

inline constexpr uint32_t kLanguageCount = 6;
// What a failed name lookup gives: no language.
inline constexpr uint32_t kNoLanguage = 6;

// Which names a lookup compares with.
enum LanguageNameKind : int {
    kTwoLetterName = 0,    // "en", "fr", "de", "jp", "ko", "ch"
    kThreeLetterName = 1,  // "eng", "fra", "deu", "jpn", "kor", "chs"
    kLongName = 2,         // "English", "French", "German", "Japanese", "Korean", "ChineseS"
};

// The index whose name of that kind equals `name` ignoring ASCII case; kNoLanguage when none
// does, for a null name and for any other kind.
uint32_t languageIndexFromName(const char* name, int kind);

// index + 1 for a language; any other index sets -52005 in err and gives 1.
uint32_t languageIdFromIndex(uint32_t index, kzerr::Status& err);

// The long name of a language; any other index sets -52005 in err and gives "".
const char* languageName(uint32_t index, kzerr::Status& err);

// The code as the message tables know it, also stored back. Codes are not remapped here, so it
// is the code itself.
int32_t unmapErrorCodeInPlace(int32_t* code);

}  // namespace kzxlator
