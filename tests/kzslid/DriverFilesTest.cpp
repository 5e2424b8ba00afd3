// Whole-file reads, one-level directory creation and the product version file, with the
// details their errors carry.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "errors/JsonText.h"
#include "kzslid/DriverDirectories.h"
#include "kzslid/DriverFiles.h"
#include "support/OwnedStatus.h"
#include "support/RaisedError.h"
#include "support/RelocationFile.h"

namespace {

namespace fs = std::filesystem;
using kztest::OwnedStatus;
using kztest::stringMember;

// Status codes the file operations are expected to set. The tests compare status.code against them
// directly, so they must equal the values the driver raises.
constexpr int32_t kResourceNotFound = -52006;
constexpr int32_t kOsFault = -52008;
constexpr int32_t kObjectNameCollision = -52013;

// Creates any missing parent directories first. It then writes in binary mode with truncation, so
// embedded NUL and "\n" bytes reach the file unchanged and a rewrite replaces all earlier content.
void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// The member of a details object, as its JSON text (a string keeps its quotes).
std::string memberText(const char* object, const char* name) {
    // findMember gives null when the object lacks the name. "<missing>" then takes part in the
    // expected-value comparison, so a failed check prints the absence instead of a wrong value.
    const char* member = kzerr::JsonText::findMember(object, name);
    if (member == nullptr) {
        return "<missing>";
    }
    // readValue yields the end of the value. The text from the member start up to that end is
    // returned, so a string member keeps its quotes, as in "\"mkdir failed\"".
    const kzerr::JsonText::Value value = kzerr::JsonText::readValue(member);
    return std::string(member, value.end);
}

// The desc and filename members are looked up inside the "kzsysq_debug" object of the status
// details.
std::string debugMember(const kzerr::Status& status, const char* name) {
    return memberText(kzerr::JsonText::findMember(status.text(), "kzsysq_debug"), name);
}

// Reads the "code" member of the "internal_error" object as JSON text, so a number such as 17
// comes back as "17".
std::string errnoCode(const kzerr::Status& status) {
    return memberText(kzerr::JsonText::findMember(status.text(), "internal_error"), "code");
}

// Each test gets its own temporary folder. folder_.file(name) names a path inside it and
// folder_.path() the folder itself.
class DriverFilesTest : public ::testing::Test {
protected:
    kztest::TemporaryFolder folder_;
};

// The vector starts as {'x','y'} and must be replaced, not appended to. For "abc" it must end as
// {'a','b','c','\0'}, an empty file gives the single byte '\0', and an embedded NUL survives.
TEST_F(DriverFilesTest, ReadWholeFileAppendsOneNul) {
    const std::vector<std::string> contents = {"", "abc", std::string("a\0b\n", 4)};
    for (const std::string& content : contents) {
        writeFile(folder_.file("f"), content);
        OwnedStatus status;
        std::vector<char> bytes = {'x', 'y'};
        kzsysq::readWholeFile(folder_.file("f").c_str(), bytes, status);
        EXPECT_EQ(0, status.code) << status.text();
        std::vector<char> expected(content.begin(), content.end());
        expected.push_back('\0');
        EXPECT_EQ(expected, bytes);
    }
}

// A missing file and a directory must both be refused the same way. Each gives kResourceNotFound,
// the desc "error opening file", the path as filename and "errno" as the api.
TEST_F(DriverFilesTest, ReadWholeFileRefusesWhatCannotBeOpenedAsAFile) {
    for (const std::string& path : {folder_.file("missing"), folder_.path()}) {
        OwnedStatus status;
        std::vector<char> bytes;
        kzsysq::readWholeFile(path.c_str(), bytes, status);
        EXPECT_EQ(kResourceNotFound, status.code) << path;
        EXPECT_EQ("\"error opening file\"", debugMember(status, "desc"));
        EXPECT_EQ("\"" + path + "\"", debugMember(status, "filename"));
        EXPECT_EQ("\"errno\"",
                  memberText(kzerr::JsonText::findMember(status.text(), "internal_error"), "api"));
    }
}

// The umask is set to 022, which would leave 0755 from a request of 0777. A resulting mode of 0700
// therefore shows that group and other access are left out of the mode makeDirectory asks for.
TEST_F(DriverFilesTest, MakeDirectoryCreatesOneLevelWithOwnerOnlyAccess) {
    const mode_t previousMask = ::umask(022);
    OwnedStatus status;
    bool existed = true;
    const std::string path = folder_.file("new");
    kzsysq::makeDirectory(path.c_str(), status, &existed);
    // umask returns the mask it replaces. Reading it back both restores the test's original mask
    // and proves makeDirectory left 022 in place.
    EXPECT_EQ(022u, ::umask(previousMask)) << "the umask must stay as the process set it";
    EXPECT_EQ(0, status.code) << status.text();
    EXPECT_FALSE(existed);
    struct stat info {};
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    // Masking with 07777 keeps only the permission bits and drops the file-type bits of st_mode.
    EXPECT_EQ(0700u, info.st_mode & 07777);

    // A second call on the existing directory is no error and reports existed as true. Passing
    // nullptr for existed is accepted as well.
    kzsysq::makeDirectory(path.c_str(), status, &existed);
    EXPECT_EQ(0, status.code) << status.text();
    EXPECT_TRUE(existed);
    kzsysq::makeDirectory(path.c_str(), status, nullptr);
    EXPECT_EQ(0, status.code) << status.text();
}

// The three cases are a regular file at the path, a missing parent, and a regular file used as the
// parent. The errno texts are the Linux values for EEXIST (17), ENOENT (2) and ENOTDIR (20).
TEST_F(DriverFilesTest, MakeDirectoryReportsWhatStandsInTheWay) {
    writeFile(folder_.file("file"), "x");
    struct Case {
        std::string path;
        int32_t code;
        const char* desc;
        const char* errnoValue;
    };
    const Case cases[] = {
        {folder_.file("file"), kObjectNameCollision, "\"path exist but not a dir\"", "17"},
        {folder_.file("none/new"), kResourceNotFound, "\"parent not found\"", "2"},
        {folder_.file("file/new"), kOsFault, "\"mkdir failed\"", "20"},
    };
    for (const Case& c : cases) {
        OwnedStatus status;
        bool existed = false;
        kzsysq::makeDirectory(c.path.c_str(), status, &existed);
        EXPECT_EQ(c.code, status.code) << c.path;
        EXPECT_EQ(c.desc, debugMember(status, "desc")) << c.path;
        EXPECT_EQ(c.errnoValue, errnoCode(status)) << c.path;
    }
}

// A status that already holds -7 makes both calls return without acting. bytes stays empty, no
// directory appears and the code stays -7.
TEST_F(DriverFilesTest, FileOperationsDoNothingWhenTheStatusAlreadyHoldsAnError) {
    writeFile(folder_.file("f"), "abc");
    OwnedStatus status(-7);
    std::vector<char> bytes;
    kzsysq::readWholeFile(folder_.file("f").c_str(), bytes, status);
    EXPECT_TRUE(bytes.empty());
    kzsysq::makeDirectory(folder_.file("d").c_str(), status, nullptr);
    EXPECT_FALSE(fs::exists(folder_.file("d")));
    EXPECT_EQ(-7, status.code);
}

// datarootdir is resolved once per test, because the version files are written under
// <datarootdir>/<product>/version/<component>.txt.
class ProductVersionTest : public ::testing::Test {
protected:
    void SetUp() override {
        OwnedStatus status;
        kzhtl::err::String root;
        kzsysq::datarootdir(root, status);
        ASSERT_EQ(0, status.code) << status.text();
        root_ = root.c_str();
    }

    // out is preset to "old text" so a test sees whether the call cleared or replaced it. The
    // separate ignored status keeps that assignment apart from the status under test.
    std::string read(const char* component, const char* product, OwnedStatus& status) {
        kzhtl::err::String out;
        OwnedStatus ignored;
        out.assign("old text", ignored);
        kzsysq::readProductVersion(component, product, out, status);
        return out.c_str();
    }

    std::string root_;
};

// Short names keep the paths of a deep build tree within the 99 characters that are read.
TEST_F(ProductVersionTest, ReturnsTheWholeTextWithItsLineEnd) {
    // With product "kz" and component "sw" the file lies at <datarootdir>/kz/version/sw.txt. Its
    // whole content, line end included, comes back.
    writeFile(root_ + "/kz/version/sw.txt", "1.0.0f3\n");
    OwnedStatus status;
    EXPECT_EQ("1.0.0f3\n", read("sw", "kz", status));
    EXPECT_EQ(0, status.code) << status.text();
}

// A missing file clears the preset "old text" to empty and sets the version error code. The status
// details stay the empty object "{}".
TEST_F(ProductVersionTest, MissingFileGivesTheVersionErrorWithoutDetails) {
    OwnedStatus status;
    EXPECT_EQ("", read("none", "kz", status));
    EXPECT_EQ(static_cast<int32_t>(0xBFFA9171u), status.code);
    EXPECT_STREQ("{}", status.text());
}

// The full path is prefix + 120 'c' + ".txt", cut to its first 99 characters, and only the cut
// path is written. Reading it back proves the call looks at no more than 99 characters of the
// path.
TEST_F(ProductVersionTest, LongPathsAreCutTo99Characters) {
    const std::string product = "kz";
    const std::string prefix = root_ + "/" + product + "/version/";
    // The skip keeps the cut inside the component name. For example, a 60-character prefix leaves
    // 39 'c' characters in the cut path.
    if (prefix.size() >= 95) {
        GTEST_SKIP() << "the relocated data directory lies too deep: " << prefix;
    }
    const std::string component(120, 'c');
    const std::string cut = (prefix + component + ".txt").substr(0, 99);
    writeFile(cut, "cut\n");
    OwnedStatus status;
    EXPECT_EQ("cut\n", read(component.c_str(), product.c_str(), status));
    EXPECT_EQ(0, status.code) << status.text();

    // Once the cut file is gone, the same long component gives the version error again.
    fs::remove(cut);
    EXPECT_EQ("", read(component.c_str(), product.c_str(), status));
    EXPECT_EQ(static_cast<int32_t>(0xBFFA9171u), status.code);

    // A cut path that names a directory opens, but holds no version.
    fs::create_directories(cut);
    // A fresh status is needed here. status already holds the error, and the calls do nothing
    // while their status holds one.
    OwnedStatus directory;
    EXPECT_EQ("", read(component.c_str(), product.c_str(), directory));
    EXPECT_EQ(static_cast<int32_t>(0xBFFA9171u), directory.code);
    fs::remove(cut);
}

}  // namespace
