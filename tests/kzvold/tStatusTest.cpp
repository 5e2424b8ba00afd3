/*
 * Checks tStatus, the fixed-layout platform status record: its default state, the precedence of
 * set(), the limits on its component and file fields, short records, merge() between records and
 * the names of status codes. A full record is 216 bytes, and set() and merge() write only the code
 * into a record whose structureSize is smaller, 16 or 8 here. An error, a negative code, is never
 * replaced, a warning gives way only to an error, and success takes any non-zero code.
 */
#include "kzvold/tStatus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using nKZVOLDS100::tStatus;

// A path whose characters differ along its length, so any misplaced cut shows.
std::string pathOfLength(size_t length) {
    std::string path;
    for (size_t i = 0; i < length; ++i) {
        // Cycles from 'a' to 'z', so position i holds 'a' + i % 26.
        path += static_cast<char>('a' + i % 26);
    }
    return path;
}

// True when every byte from from up to capacity is zero, which shows the rest of the field was
// cleared and not merely terminated.
bool zeroFrom(const char* field, size_t from, size_t capacity) {
    for (size_t i = from; i < capacity; ++i) {
        if (field[i] != '\0') {
            return false;
        }
    }
    return true;
}

TEST(PlatformStatusTest, FreshRecordIsFullAndEmpty) {
    const tStatus status;
    // 216 is the full record size that set() and merge() check before writing past the code.
    EXPECT_EQ(status.structureSize, 216u);
    EXPECT_EQ(status.code, 0);
    EXPECT_STREQ(status.component, "");
    EXPECT_STREQ(status.file, "");
    EXPECT_EQ(status.line, 0u);
    EXPECT_EQ(status.extra[0], 0u);
}

struct PrecedenceCase {
    int64_t initial;
    int64_t next;
    bool taken;
    int64_t final;
};

class PlatformStatusPrecedenceTest : public testing::TestWithParam<PrecedenceCase> {};

TEST_P(PlatformStatusPrecedenceTest, AppliesPrecedenceAndKeepsFieldsWhenNotTaken) {
    const PrecedenceCase& c = GetParam();
    tStatus status;
    // Success is the default, so an initial 0 needs no set().
    if (c.initial != 0) {
        ASSERT_TRUE(status.set(c.initial, "first", "first.cpp", 1));
    }
    // set returns whether it took the new code.
    EXPECT_EQ(status.set(c.next, "second", "second.cpp", 2), c.taken);
    EXPECT_EQ(status.code, c.final);
    if (c.taken) {
        EXPECT_STREQ(status.component, "second");
        EXPECT_STREQ(status.file, "second.cpp");
        EXPECT_EQ(status.line, 2u);
    } else if (c.initial != 0) {
        EXPECT_STREQ(status.component, "first");
        EXPECT_STREQ(status.file, "first.cpp");
        EXPECT_EQ(status.line, 1u);
    } else {
        EXPECT_STREQ(status.file, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, PlatformStatusPrecedenceTest,
    testing::Values(PrecedenceCase{0, 0, false, 0}, PrecedenceCase{0, 5, true, 5},
                    PrecedenceCase{0, -3, true, -3}, PrecedenceCase{5, 7, false, 5},
                    PrecedenceCase{5, 0, false, 5}, PrecedenceCase{5, -3, true, -3},
                    PrecedenceCase{-3, -4, false, -3}, PrecedenceCase{-3, 5, false, -3},
                    PrecedenceCase{-3, 0, false, -3}));

struct FileNameCase {
    size_t length;
    std::string expected;
};

class PlatformStatusFileNameTest : public testing::TestWithParam<FileNameCase> {};

TEST_P(PlatformStatusFileNameTest, KeepsUpTo100CharactersOrBothEnds) {
    const std::string path = pathOfLength(GetParam().length);
    tStatus status;
    // The 'X' fill makes leftover bytes visible, and zeroFrom then checks that they were cleared.
    std::memset(status.file, 'X', sizeof status.file);
    ASSERT_TRUE(status.set(-1, "kzhx6", path.c_str(), 10));
    EXPECT_EQ(std::string(status.file), GetParam().expected);
    EXPECT_TRUE(zeroFrom(status.file, GetParam().expected.size(), sizeof status.file));
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, PlatformStatusFileNameTest,
    testing::Values(FileNameCase{0, ""}, FileNameCase{99, pathOfLength(99)},
                    FileNameCase{100, pathOfLength(100)},
                    FileNameCase{101, pathOfLength(49) + ".." + pathOfLength(101).substr(52)},
                    FileNameCase{300, pathOfLength(49) + ".." + pathOfLength(300).substr(251)}));

struct ComponentCase {
    const char* component;
    const char* expected;
};

class PlatformStatusComponentTest : public testing::TestWithParam<ComponentCase> {};

TEST_P(PlatformStatusComponentTest, KeepsAtMostNineCharactersZeroFilled) {
    tStatus status;
    std::memset(status.component, 'X', sizeof status.component);
    ASSERT_TRUE(status.set(-1, GetParam().component, "f.cpp", 1));
    EXPECT_STREQ(status.component, GetParam().expected);
    EXPECT_TRUE(
        zeroFrom(status.component, std::strlen(GetParam().expected), sizeof status.component));
}

INSTANTIATE_TEST_SUITE_P(Names, PlatformStatusComponentTest,
                         testing::Values(ComponentCase{"kzhx6", "kzhx6"},
                                         ComponentCase{"123456789", "123456789"},
                                         ComponentCase{"1234567890", "123456789"},
                                         ComponentCase{"abcdefghijkl", "abcdefghi"},
                                         ComponentCase{nullptr, ""}));

TEST(PlatformStatusTest, SetClearsFirstExtraWordAndStoresLine) {
    tStatus status;
    status.extra[0] = 9;
    status.extra[1] = 8;
    ASSERT_TRUE(status.set(-52000, "kzhx6", "m.cpp", 0x123456789ull));
    EXPECT_EQ(status.line, 0x123456789ull);
    EXPECT_EQ(status.extra[0], 0u);
    EXPECT_EQ(status.extra[1], 8u);
}

TEST(PlatformStatusTest, ShortRecordTakesCodeOnly) {
    tStatus status;
    std::memset(static_cast<void*>(&status), 'X', sizeof status);
    // With structureSize 16 only the code is written. The 'X' fill, which reads 0x5858585858585858
    // across the eight bytes of a word, shows that component, file and extra were left alone.
    status.structureSize = 16;
    status.code = 0;
    EXPECT_TRUE(status.set(-52006, "kzhx6", "f.cpp", 7));
    EXPECT_EQ(status.code, -52006);
    EXPECT_EQ(status.component[0], 'X');
    EXPECT_EQ(status.file[0], 'X');
    EXPECT_EQ(status.extra[0], 0x5858585858585858ull);
}

TEST(PlatformStatusTest, SetMacroRecordsThisPlace) {
    tStatus status;
    // __LINE__ + 1 is the line of the macro below, which records its own file and line.
    const int line = __LINE__ + 1;
    // kzvolderr_osFault is -52008, recorded with component 'kzhx6'.
    EXPECT_TRUE(KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_osFault));
    EXPECT_EQ(status.code, -52008);
    EXPECT_STREQ(status.component, "kzhx6");
    EXPECT_NE(std::string(status.file).find("tStatusTest.cpp"), std::string::npos);
    EXPECT_EQ(status.line, static_cast<uint64_t>(line));
}

TEST(PlatformStatusMergeTest, ShortSourceGivesCodeWithEmptyPlace) {
    tStatus source;
    // A short source gives the target only its code, and the target's place fields are cleared
    // instead of copied from the 'X'-filled file.
    source.structureSize = 16;
    source.code = -52005;
    std::memset(source.file, 'X', sizeof source.file);
    tStatus target;
    target.extra[0] = 4;
    target.extra[1] = 4;
    EXPECT_TRUE(target.merge(source));
    EXPECT_EQ(target.code, -52005);
    EXPECT_STREQ(target.component, "");
    EXPECT_STREQ(target.file, "");
    EXPECT_EQ(target.line, 0u);
    // extra[0] is zeroed, as set() does.
    EXPECT_EQ(target.extra[0], 0u);
    EXPECT_EQ(target.extra[1], 4u);  // extra words come from full records only
}

TEST(PlatformStatusMergeTest, CopiesExtraWordsThroughFirstZero) {
    tStatus source;
    source.set(-52000, "kzhx6", "a.cpp", 3);
    source.extra[0] = 7;
    // extra[1] is 0, so copying stops after it and the target's extra[2] keeps 99.
    source.extra[1] = 0;
    source.extra[2] = 5;
    tStatus target;
    for (uint64_t& word : target.extra) {
        word = 99;
    }
    EXPECT_TRUE(target.merge(source));
    EXPECT_EQ(target.code, -52000);
    EXPECT_STREQ(target.file, "a.cpp");
    EXPECT_EQ(target.line, 3u);
    EXPECT_EQ(target.extra[0], 7u);
    EXPECT_EQ(target.extra[1], 0u);
    EXPECT_EQ(target.extra[2], 99u);
}

TEST(PlatformStatusMergeTest, CopiesAllTenWordsWhenNoneIsZero) {
    tStatus source;
    source.set(-1, "c", "f", 1);
    // With no zero among the ten words, every one of them is copied.
    for (size_t i = 0; i < tStatus::kExtraWordCount; ++i) {
        source.extra[i] = i + 1;
    }
    tStatus target;
    EXPECT_TRUE(target.merge(source));
    for (size_t i = 0; i < tStatus::kExtraWordCount; ++i) {
        EXPECT_EQ(target.extra[i], i + 1);
    }
}

TEST(PlatformStatusMergeTest, FirstErrorStaysAndSuccessChangesNothing) {
    tStatus target;
    target.set(-3, "first", "first.cpp", 1);
    target.extra[0] = 42;
    tStatus success;
    // merge returns false when it takes nothing: success adds nothing, and a second error loses to
    // the first.
    EXPECT_FALSE(target.merge(success));
    tStatus other;
    other.set(-4, "second", "second.cpp", 2);
    other.extra[0] = 1;
    EXPECT_FALSE(target.merge(other));
    EXPECT_EQ(target.code, -3);
    EXPECT_STREQ(target.file, "first.cpp");
    EXPECT_EQ(target.extra[0], 42u);
}

TEST(PlatformStatusMergeTest, ShortTargetTakesCodeOnly) {
    tStatus source;
    source.set(-52007, "kzhx6", "t.cpp", 8);
    source.extra[0] = 6;
    tStatus target;
    std::memset(static_cast<void*>(&target), 'X', sizeof target);
    // A target with structureSize 8 still takes the code but none of its other fields.
    target.structureSize = 8;
    target.code = 0;
    EXPECT_TRUE(target.merge(source));
    EXPECT_EQ(target.code, -52007);
    EXPECT_EQ(target.file[0], 'X');
    EXPECT_EQ(target.extra[0], 0x5858585858585858ull);
}

TEST(PlatformStatusCodesTest, NamesTheConstants) {
    EXPECT_STREQ(nKZVOLDS100::statusCodeName(-52000), "kzvolderr_memoryFull");
    EXPECT_STREQ(nKZVOLDS100::statusCodeName(-52003), "kzvolderr_softwareFaultVOLDInternalUseOnly");
    EXPECT_STREQ(nKZVOLDS100::statusCodeName(-52013), "kzvolderr_objectNameCollision");
    EXPECT_STREQ(nKZVOLDS100::statusCodeName(-52025), "kzvolderr_tryAgain");
    // Codes without a named constant, such as -52001, and 0 give null.
    EXPECT_EQ(nKZVOLDS100::statusCodeName(-52001), nullptr);
    EXPECT_EQ(nKZVOLDS100::statusCodeName(0), nullptr);
}

}  // namespace
