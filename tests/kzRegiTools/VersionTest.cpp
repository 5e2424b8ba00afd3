/*
 * Tests the Version value: parsing dotted and three-digit texts, packing them into one 32-bit word
 * plus an extended build word, formatting them back, building from parts, ordering, phase letters
 * and status handling. A failed parse leaves the null version, and a status that already holds an
 * error makes every operation a no-op.
 */
#include "kzRegiTools/Version.h"

#include <gtest/gtest.h>

#include <string>

#include "kzRegiTools/StatusCodes.h"

namespace {

using kzregitools::Version;
using nKZVOLDS100::tStatus;

struct ParseCase {
    const char* text;
    int64_t code;
    uint32_t packed;
    uint32_t extendedBuild;
    const char* formatted;  // what format gives back; null when the parse fails
};

void PrintTo(const ParseCase& parseCase, std::ostream* out) {
    *out << (parseCase.text != nullptr ? parseCase.text : "(null)");
}

class VersionParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(VersionParseTest, PacksFormatsOrFailsWithTheNullVersion) {
    const ParseCase& expected = GetParam();
    Version version(0x12345678, 9);  // any earlier value is replaced
    tStatus status;

    Version::parse(version, expected.text, status);

    EXPECT_EQ(status.code, expected.code);
    EXPECT_EQ(version.packed(), expected.packed);
    EXPECT_EQ(version.extendedBuild(), expected.extendedBuild);
    if (expected.formatted != nullptr) {
        char text[Version::kTextCapacity] = {};
        Version::format(version, text, status);
        EXPECT_STREQ(text, expected.formatted);
    }
}

constexpr int64_t kSyntax = kzregitools::kVersionTextInvalid;
constexpr int64_t kRange = kzregitools::kVersionPartOutOfRange;

// The packed word keeps major in the top 8 bits, minor and update in 4 bits each, the phase in 2
// bits and the build in the low 14, so 1.2.3a4 packs as 0x01234004, with phase a as 1 and build 4.
// A build above 16383, as in 1.0.0f20000, leaves the packed build bits 0 and goes to the extended
// word. Three digits with no dots give one digit per part, so 123b45 formats as 1.2.3b45, while
// 10d1 and 1a0d1 are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, VersionParseTest,
    testing::Values(
        ParseCase{"1.0.0d1", 0, 0x01000001, 0, "1.0.0d1"},
        ParseCase{"1.0.0f20000", 0, 0x0100C000, 20000, "1.0.0f20000"},
        ParseCase{"255.15.15f16383", 0, 0xFFFFFFFF, 0, "255.15.15f16383"},
        ParseCase{"1.2.3a4", 0, 0x01234004, 0, "1.2.3a4"},
        ParseCase{"2.1.0b16384", 0, 0x02108000, 16384, "2.1.0b16384"},
        ParseCase{"100d1", 0, 0x01000001, 0, "1.0.0d1"},
        ParseCase{"123b45", 0, 0x0123802D, 0, "1.2.3b45"}, ParseCase{"", 0, 0, 0, "0.0.0d0"},
        ParseCase{nullptr, 0, 0, 0, "0.0.0d0"}, ParseCase{"256.0.0d0", kRange, 0, 0, nullptr},
        ParseCase{"1.16.0d0", kRange, 0, 0, nullptr}, ParseCase{"1.0.16d0", kRange, 0, 0, nullptr},
        ParseCase{"1.0.0D1", kSyntax, 0, 0, nullptr}, ParseCase{"1.0.0", kSyntax, 0, 0, nullptr},
        ParseCase{"1.0.0d", kSyntax, 0, 0, nullptr}, ParseCase{"1.0.0d1x", kSyntax, 0, 0, nullptr},
        ParseCase{"1.0d1", kSyntax, 0, 0, nullptr}, ParseCase{"1..0d1", kSyntax, 0, 0, nullptr},
        ParseCase{"a.0.0d1", kSyntax, 0, 0, nullptr}, ParseCase{"1.0.0x1", kSyntax, 0, 0, nullptr},
        ParseCase{"1.0.0d99999999999", kSyntax, 0, 0, nullptr},
        ParseCase{"10d1", kSyntax, 0, 0, nullptr}, ParseCase{"1a0d1", kSyntax, 0, 0, nullptr},
        ParseCase{"100d1 ", kSyntax, 0, 0, nullptr}));

// 1.0.0 final with build 16384 packs to 0x0100C000, which holds the final phase bits and a zero
// build, while build() gives back the whole 16384 from the extended word.
TEST(VersionFromPartsTest, ABuildAbove16383MovesToTheExtendedWord) {
    Version version;
    tStatus status;

    Version::fromParts(version, 1, 0, 0, Version::kFinal, 16384, status);

    EXPECT_EQ(version.packed(), 0x0100C000u);
    EXPECT_EQ(version.extendedBuild(), 16384u);
    EXPECT_EQ(version.build(), 16384u);
    EXPECT_EQ(status.code, 0);
}

// Unlike parse, which resets the extended word, fromParts with a build that fits in 14 bits keeps
// the 777 already there.
TEST(VersionFromPartsTest, ASmallBuildLeavesTheExtendedWordAsItWas) {
    Version version(0, 777);
    tStatus status;

    Version::fromParts(version, 1, 2, 3, Version::kBeta, 5, status);

    EXPECT_EQ(version.packed(), 0x01238005u);
    EXPECT_EQ(version.extendedBuild(), 777u);
}

// Each case breaks one limit: major above 255, minor or update above 15, or a phase past the last;
// the version must stay 1.0.0d1.
TEST(VersionFromPartsTest, APartOutOfRangeLeavesTheVersionUnchanged) {
    const struct {
        unsigned majorPart, minorPart, updatePart;
        Version::Phase phase;
    } cases[] = {{256, 0, 0, Version::kDevelopment},
                 {0, 16, 0, Version::kDevelopment},
                 {0, 0, 16, Version::kDevelopment},
                 {0, 0, 0, static_cast<Version::Phase>(4)}};
    for (const auto& parts : cases) {
        Version version(0x01000001, 0);
        tStatus status;
        Version::fromParts(version, parts.majorPart, parts.minorPart, parts.updatePart, parts.phase,
                           0, status);
        EXPECT_EQ(status.code, kzregitools::kVersionPartOutOfRange);
        EXPECT_EQ(version, Version(0x01000001, 0));
    }
}

TEST(VersionOrderTest, PackedWordFirstThenExtendedBuild) {
    const auto parsed = [](const char* text) {
        Version version;
        tStatus status;
        Version::parse(version, text, status);
        EXPECT_EQ(status.code, 0) << text;
        return version;
    };

    // The phase bits sit above the build bits, so phase a (1) orders above d (0) and below b (2)
    // whatever the builds are.
    EXPECT_LT(parsed("1.2.3a4"), parsed("1.2.3b0"));
    EXPECT_GT(parsed("1.2.3a4"), parsed("1.2.3d9"));
    EXPECT_GT(parsed("2.0.0d0"), parsed("1.15.15f16383"));
    // The packed build bits of 1.0.0d20000 are 0.
    EXPECT_GT(parsed("1.0.0d5"), parsed("1.0.0d20000"));
    // With equal packed words, the extended build decides.
    EXPECT_LT(parsed("1.0.0d20000"), parsed("1.0.0d20001"));
    EXPECT_EQ(parsed("100d1"), parsed("1.0.0d1"));
    EXPECT_NE(parsed("1.0.0d1"), parsed("1.0.0d2"));
    EXPECT_EQ(parsed(""), kzregitools::kNullVersion);
}

// Phases 0 to 3 map to d, a, b and f; an uppercase letter or phase 4 fails with
// kVersionTextInvalid, not the out-of-range code that fromParts uses.
TEST(VersionPhaseTest, LettersAndPhasesMapBothWaysAndRefuseOthers) {
    const char letters[] = {'d', 'a', 'b', 'f'};
    for (uint32_t phase = 0; phase < 4; ++phase) {
        tStatus status;
        EXPECT_EQ(Version::letterFromPhase(static_cast<Version::Phase>(phase), status),
                  letters[phase]);
        EXPECT_EQ(Version::phaseFromLetter(letters[phase], status), phase);
        EXPECT_EQ(status.code, 0);
    }
    tStatus badLetter;
    tStatus badPhase;
    Version::phaseFromLetter('F', badLetter);
    Version::letterFromPhase(static_cast<Version::Phase>(4), badPhase);
    EXPECT_EQ(badLetter.code, kzregitools::kVersionTextInvalid);
    EXPECT_EQ(badPhase.code, kzregitools::kVersionTextInvalid);
}

TEST(VersionStatusTest, AnEarlierErrorMakesEveryOperationANoOp) {
    tStatus status;
    status.set(-5, "test", "test", 1);
    Version version(0x01000001, 0);
    char text[Version::kTextCapacity] = "untouched";

    Version::parse(version, "2.0.0d0", status);
    Version::fromParts(version, 3, 0, 0, Version::kFinal, 0, status);
    Version::format(version, text, status);

    EXPECT_EQ(version, Version(0x01000001, 0));
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(status.code, -5);
}

// The failure's component and file name the version code as the place where it arose.
TEST(VersionStatusTest, FailuresNameTheVersionSource) {
    Version version;
    tStatus status;

    Version::parse(version, "1.0.0D1", status);

    EXPECT_STREQ(status.component, "kzhx6");
    EXPECT_NE(std::string(status.file).find("kzRegiTools/Version"), std::string::npos);
}

}  // namespace
