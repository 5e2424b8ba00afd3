// Language names, indices and ids, the host's interface language through the stand-in host, and
// the identity unmapping of codes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "TestTranslators.h"
#include "kzhost/StandinHost.h"
#include "kzxlator/HostLanguage.h"
#include "kzxlator/Languages.h"
#include "support/OwnedStatus.h"
#include "support/RaisedError.h"

namespace {

using kztest::debugMember;
using kztest::OwnedStatus;

// Every failed lookup in these tests is expected to give this value, so found and not-found rows
// can share one table.
constexpr uint32_t kNone = kzxlator::kNoLanguage;

TEST(LanguageIndexFromName, ComparesOneKindOfNameIgnoringAsciiCase) {
    struct Case {
        const char* name;
        int kind;
        uint32_t index;
    };
    // The kind picks the table that is searched: 0 for two-letter codes, 1 for three-letter codes,
    // 2 for long names, and any other kind finds nothing. Indices count from 0 in the order
    // English, French, German, Japanese, Korean, ChineseS. For example, "chineses" with kind 2
    // gives 5 because it matches "ChineseS" once ASCII case is ignored.
    const Case cases[] = {
        {"EN", 0, 0},
        {"Eng", 1, 0},
        {"english", 2, 0},
        {"De", 0, 2},
        {"jpn", 1, 3},
        {"chineses", 2, 5},
        {"English", 0, kNone},  // a long name is no two-letter name
        {"English", 3, kNone},
        {"English", -1, kNone},
        {"zz", 0, kNone},  // the tables' sentinels are never found
        {"zzz", 1, kNone},
        {"Invalid", 2, kNone},
        {"", 0, kNone},
        {"e", 0, kNone},
        {"enx", 0, kNone},
        // Bytes above 127 are no letters: Latin-1 and UTF-8 capitals do not fold.
        {"\xC9N", 0, kNone},
        {"\xC3\x89N", 0, kNone},
        {"FR\xFF", 1, kNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.index, kzxlator::languageIndexFromName(c.name, c.kind))
            << '"' << c.name << "\" kind " << c.kind;
    }
    // A null name has its own check because every table row holds a real string. It must give
    // kNone rather than be read.
    EXPECT_EQ(kNone, kzxlator::languageIndexFromName(nullptr, 0));
}

TEST(LanguageIdFromIndex, LanguagesCountFromOne) {
    // Ids are the index plus one, so index 0 gives id 1 and index 5 gives id 6. A valid index
    // leaves the status code at 0.
    for (uint32_t index = 0; index < 6; ++index) {
        OwnedStatus err;
        EXPECT_EQ(index + 1, kzxlator::languageIdFromIndex(index, err));
        EXPECT_EQ(0, err.code);
    }
}

TEST(LanguageIdFromIndex, OtherIndexIsInvalidAndGivesEnglish) {
    OwnedStatus err;
    // Index 6, one past the last language, still returns id 1 (English). It also writes the
    // invalid-parameter error -52005 and records the rejected index in the "lang" debug member.
    EXPECT_EQ(1u, kzxlator::languageIdFromIndex(6, err));
    EXPECT_EQ(-52005, err.code);
    EXPECT_EQ("kzvolderr_invalidParameter", kztest::stringMember(err.text(), "error_constant"));
    EXPECT_EQ("invalid language", debugMember(err, "gderrorsparser"));
    EXPECT_EQ("6", debugMember(err, "lang"));
}

TEST(LanguageName, LongNamesAndInvalidIndex) {
    const char* const names[] = {"English", "French", "German", "Japanese", "Korean", "ChineseS"};
    for (uint32_t index = 0; index < 6; ++index) {
        OwnedStatus err;
        EXPECT_STREQ(names[index], kzxlator::languageName(index, err));
        EXPECT_EQ(0, err.code);
    }
    OwnedStatus err;
    EXPECT_STREQ("", kzxlator::languageName(7, err));
    EXPECT_EQ(-52005, err.code);
    EXPECT_EQ("invalid language", debugMember(err, "gderrorsparser"));
    EXPECT_EQ("7", debugMember(err, "lang"));
    // The index is unsigned, so 0xFFFFFFFF is reported in "lang" as 4294967295 and not as -1.
    EXPECT_EQ("4294967295", [] {
        OwnedStatus large;
        kzxlator::languageName(0xFFFFFFFF, large);
        return debugMember(large, "lang");
    }());
}

TEST(UnmapErrorCode, LeavesTheCodeAsItIs) {
    // Negative, zero and positive codes all come back unchanged, both as the return value and
    // through the pointer.
    for (const int32_t original : {static_cast<int32_t>(0xBFFA0058), -52005, 0, 7}) {
        int32_t code = original;
        EXPECT_EQ(original, kzxlator::unmapErrorCodeInPlace(&code));
        EXPECT_EQ(original, code);
    }
}

TEST(DetectHostLanguage, HostNamesTheLanguage) {
    struct Case {
        const char* hostLanguage;
        uint32_t index;
    };
    // Only an exact long name with matching case maps to its index. Near misses such as "Japanes",
    // "japanese" and "Chinese", and the empty string, all give 0 (English).
    const Case cases[] = {
        {"Japanese", 3}, {"French", 1},   {"German", 2}, {"Korean", 4}, {"ChineseS", 5},
        {"English", 0},  {"Japanes", 0},  {"japanese", 0}, {"Chinese", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        kzhost::setInterfaceLanguage(c.hostLanguage);
        EXPECT_EQ(c.index, kzxlator::detectHostLanguage()) << c.hostLanguage;
    }
    // The host's interface language is shared state, so it is set back to "English" and later
    // tests do not see the empty name from the last case.
    kzhost::setInterfaceLanguage("English");
}

}  // namespace
