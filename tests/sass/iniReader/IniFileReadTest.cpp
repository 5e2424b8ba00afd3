// Opening files: result codes and byte-order marks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <ostream>
#include <string>

#include "IniTestFiles.h"
#include "support/Processes.h"

namespace {

// One file content and the code IniReadFromFile must return for it; name also becomes the test
// name suffix and the text shown in failure messages.
struct ContentCase {
    const char* name;
    std::string content;
    int result;
};

// Builds the string from exactly length bytes, so embedded zero bytes stay in the content; a
// literal turned into std::string directly would end at its first zero byte.
std::string bytes(const char* text, size_t length) {
    return std::string(text, length);
}

// The expected codes show that a two-byte mark alone is refused with -3, while a single such byte,
// or the three-byte mark alone, reads as 0.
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

// Each case writes its own file in a fresh folder and reads it into a fresh handle, so no case
// sees another's file or object.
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
    // A null path and a path that was never written both give -22, so the code alone cannot tell
    // these two apart.
    EXPECT_EQ(-22, sass::IniReadFromFile(ini.get(), nullptr));
    EXPECT_EQ(-22, sass::IniReadFromFile(ini.get(), folder.file("missing.ini").c_str()));
}

TEST(IniReadFile, ExistingFileThatCannotBeOpened) {
    const kztest::TemporaryFolder folder;
    const std::string path = initest::makeSocket(folder, "s");
    const initest::IniHandle ini;
    // The socket path exists, and its -5001 differs from the -22 that a missing file gives.
    EXPECT_EQ(-5001, sass::IniReadFromFile(ini.get(), path.c_str()));
}

// A FIFO without a writer would hold a reader in open() or read(); a directory opens but cannot
// be read. Both are refused before anything is read.
TEST(IniReadFile, APathThatIsNoRegularFileIsRefusedWithoutWaiting) {
    const kztest::TemporaryFolder folder;
    const std::string fifo = folder.file("fifo.ini");
    // The FIFO must exist before the loop, since the loop's first path is this FIFO.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    for (const std::string& path : {fifo, folder.path()}) {
        SCOPED_TRACE(path);
        // The read runs on its own thread, so a reader held by the FIFO cannot keep the check
        // below from running.
        auto reading = std::async(std::launch::async, [&path] {
            const initest::IniHandle ini;
            return sass::IniReadFromFile(ini.get(), path.c_str());
        });
        // wait_for with zero time only polls; returned tells whether the read had finished within
        // what eventually allows.
        const bool returned = kztest::eventually(
            [&] { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        if (!returned) {
            // A writer that comes and goes lets a waiting reader end, so the test ends as well.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
        }
        EXPECT_TRUE(returned);
        EXPECT_EQ(-5001, reading.get());
    }
}

TEST(IniReadFile, ReadErrorWhileReadingLines) {
    // A stream open for writing only fails every read.
    const kztest::TemporaryFolder folder;
    // Opening with "wb" creates an empty file on a stream that can only write.
    std::FILE* stream = std::fopen(folder.file("w.ini").c_str(), "wb");
    ASSERT_NE(nullptr, stream);
    const initest::IniHandle ini;
    EXPECT_EQ(-5002, sass::IniReadFromStream(ini.get(), stream));
    std::fclose(stream);
}

TEST(IniReadFile, StreamThatCannotSeek) {
    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));
    const char text[] = "[s]\na=1\n";
    ASSERT_EQ(static_cast<ssize_t>(sizeof text - 1), ::write(fds[1], text, sizeof text - 1));
    ::close(fds[1]);
    // The write end is already closed, so reading ends after the text instead of waiting. The pipe
    // cannot seek, so the result is -1 even though the text is a valid file.
    std::FILE* stream = ::fdopen(fds[0], "rb");
    ASSERT_NE(nullptr, stream);
    const initest::IniHandle ini;
    EXPECT_EQ(-1, sass::IniReadFromStream(ini.get(), stream));
    // fclose also closes fds[0], which fdopen handed over to the stream.
    std::fclose(stream);
}

}  // namespace
