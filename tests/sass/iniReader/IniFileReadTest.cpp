// Opening files: result codes and byte-order marks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "IniTestFiles.h"

namespace {

struct ContentCase {
    const char* name;
    std::string content;
    int result;
};

std::string bytes(const char* text, size_t length) {
    return std::string(text, length);
}

const ContentCase kContentCases[] = {
    {"Utf16LittleEndianMark", bytes("\xFF\xFE[\0s\0]\0", 8), -3},
    {"Utf16BigEndianMark", bytes("\xFE\xFF\0[\0s\0]", 8), -3},
    {"Utf16MarkAlone", "\xFF\xFE", -3},
    {"Utf32LittleEndianMark", bytes("\xFF\xFE\0\0[\0\0\0", 8), -3},
    {"Utf32BigEndianMark", bytes("\0\0\xFE\xFF\0\0\0[", 8), -3},
    {"OneByteIsNotChecked", "\xFF", 0},
    {"Utf8MarkAlone", "\xEF\xBB\xBF", 0},
    {"PlainText", "[s]\na=1\n", 0},
};

// Test names and failure messages show the case name.
void PrintTo(const ContentCase& test, std::ostream* out) {
    *out << test.name;
}

class IniReadContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(IniReadContent, ResultCode) {
    const kztest::TemporaryFolder folder;
    const std::string path = initest::writeFile(folder, "c.ini", GetParam().content);
    const initest::IniHandle ini;
    EXPECT_EQ(GetParam().result, sass::IniReadFromFile(ini.get(), path.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Marks, IniReadContent, ::testing::ValuesIn(kContentCases),
                         [](const ::testing::TestParamInfo<ContentCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(IniReadFile, NullPathOrMissingFileIsInvalidArgument) {
    const kztest::TemporaryFolder folder;
    const initest::IniHandle ini;
    EXPECT_EQ(-22, sass::IniReadFromFile(ini.get(), nullptr));
    EXPECT_EQ(-22, sass::IniReadFromFile(ini.get(), folder.file("missing.ini").c_str()));
}

TEST(IniReadFile, ExistingFileThatCannotBeOpened) {
    const kztest::TemporaryFolder folder;
    const std::string path = initest::makeSocket(folder, "s");
    const initest::IniHandle ini;
    EXPECT_EQ(-5001, sass::IniReadFromFile(ini.get(), path.c_str()));
}

TEST(IniReadFile, ReadErrorWhileReadingLines) {
    // A directory opens for reading, but reading it fails.
    const kztest::TemporaryFolder folder;
    const initest::IniHandle ini;
    EXPECT_EQ(-5002, sass::IniReadFromFile(ini.get(), folder.path().c_str()));
}

TEST(IniReadFile, StreamThatCannotSeek) {
    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));
    const char text[] = "[s]\na=1\n";
    ASSERT_EQ(static_cast<ssize_t>(sizeof text - 1), ::write(fds[1], text, sizeof text - 1));
    ::close(fds[1]);
    std::FILE* stream = ::fdopen(fds[0], "rb");
    ASSERT_NE(nullptr, stream);
    const initest::IniHandle ini;
    EXPECT_EQ(-1, sass::IniReadFromStream(ini.get(), stream));
    std::fclose(stream);
}

}  // namespace
