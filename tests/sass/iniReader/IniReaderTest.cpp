// The typed reader: errors raised with their codes and details, and typed section contents.
#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <boost/numeric/conversion/cast.hpp>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "IniTestFiles.h"
#include "errors/Exception.h"
#include "errors/JsonText.h"
#include "sass/iniReader/IniReader.h"
#include "support/RaisedError.h"

namespace {

using kzerr::JsonText::findMember;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Looks up member name in the JSON text at position and returns its string value. When readString
// gives no text, "<missing>" is returned instead, so a failed EXPECT_EQ shows that word rather
// than reading a null pointer.
std::string stringMember(const char* position, const char* name) {
    size_t length = 0;
    const char* text =
        kzerr::JsonText::readString(findMember(position, name), nullptr, &length, nullptr);
    return text != nullptr ? std::string(text, length) : "<missing>";
}

// The comment of the first ordered-data entry.
std::string firstComment(const char* json) {
    // The comment is looked for only inside translator_info.ordered_data, and only if that member
    // is an array.
    const char* data = findMember(findMember(json, "translator_info"), "ordered_data");
    if (data == nullptr || *data != '[') {
        return "<missing>";
    }
    // Searching starts just past '[', at the first entry, so only an entry whose type is "comment"
    // yields a comment.
    const char* entry = data + 1;
    if (stringMember(entry, "type") != "comment") {
        return "<not a comment>";
    }
    return stringMember(entry, "comment");
}

// What a raised error is checked for: its status code, the text of its error constant, and the
// first ordered-data comment.
struct Raised {
    int32_t code;
    std::string constant;
    std::string comment;
};

// Runs the call and describes the kzerr::Exception it raises.
Raised raisedBy(const std::function<void()>& call) {
    // Only kzerr::Exception is caught here; any other exception leaves raisedBy and fails the
    // test.
    try {
        call();
    } catch (const kzerr::Exception& error) {
        const char* json = error.status().text();
        // Every error checked through here must also name the same component, the same translator
        // and a source file under sass/iniReader/IniReader.
        EXPECT_EQ("kzhx6", stringMember(json, "component"));
        EXPECT_EQ("pqlator_kzSwitch", stringMember(json, "translator"));
        EXPECT_NE(std::string::npos, stringMember(json, "file").find("sass/iniReader/IniReader"));
        return {error.status().code, stringMember(json, "error_constant"), firstComment(json)};
    }
    // Returning an empty Raised (code 0, empty texts) makes the comparisons that follow fail too,
    // so each missing throw shows up on every field.
    ADD_FAILURE() << "nothing raised";
    return {};
}

// Turns the unsigned hex form of an error code into the signed status code. With the top bit set,
// as in 0xBFFA5001, the result is negative.
int32_t code(uint32_t value) {
    return static_cast<int32_t>(value);
}

class IniReaderTest : public ::testing::Test {
protected:
    // The running count gives each call a new name, r1.ini, r2.ini and so on, so several files in
    // one test never overwrite each other.
    std::string write(const std::string& content) {
        return initest::writeFile(folder_, "r" + std::to_string(++files_) + ".ini", content);
    }

    kztest::TemporaryFolder folder_;
    int files_ = 0;
};

// The path is checked before anything is read. Null gives errorNullPointer and empty gives
// errorEmptyString, both naming iniFilePathName. Any failure of IniReadFromFile keeps its own code
// under the constant errorCode.
TEST_F(IniReaderTest, ConstructionFailures) {
    const std::string missing = folder_.file("missing.ini");
    const std::string utf16 = write(std::string("\xFF\xFE[\0s\0]\0", 8));
    const std::string socket = initest::makeSocket(folder_, "socket");
    const struct {
        const char* path;
        int32_t code;
        const char* constant;
        const char* comment;
    } cases[] = {
        {nullptr, code(0xBFFA5001u), "errorNullPointer", "Variable name: iniFilePathName"},
        {"", code(0xBFFA5004u), "errorEmptyString", "Variable name: iniFilePathName"},
        {missing.c_str(), -22, "errorCode", "IniReadFromFile failed."},
        {utf16.c_str(), -3, "errorCode", "IniReadFromFile failed."},
        {socket.c_str(), -5001, "errorCode", "IniReadFromFile failed."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path != nullptr ? test.path : "(null)");
        // Constructing the reader is the call under test; the object is never used after that.
        const Raised raised = raisedBy([&] { sass::IniReader reader(test.path); });
        EXPECT_EQ(test.code, raised.code);
        EXPECT_EQ(test.constant, raised.constant);
        EXPECT_EQ(test.comment, raised.comment);
    }
}

// The path tells which file of a model is missing or broken.
TEST_F(IniReaderTest, ReadFailuresNameTheFile) {
    // Each read failure's ordered data holds exactly two entries, the fixed comment and a
    // file-path usage entry with the path. The folder's own path, a directory, gives -5001 as the
    // socket does.
    const struct {
        std::string path;
        int32_t code;
    } cases[] = {
        {folder_.file("missing.ini"), -22},
        {write(std::string("\xFE\xFF\0[", 4)), -3},
        {initest::makeSocket(folder_, "socket"), -5001},
        {folder_.path(), -5001},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        const kztest::RaisedError raised =
            kztest::raisedBy([&] { sass::IniReader reader(test.path.c_str()); });
        EXPECT_EQ(test.code, raised.code);
        EXPECT_EQ("[" + kztest::commentEntry("IniReadFromFile failed.") + "," +
                      kztest::stringUsageEntry("kUsageTypeFilePath", test.path) + "]",
                  raised.orderedData);
    }
}

TEST_F(IniReaderTest, QueryFailuresInCheckOrder) {
    // Section S holds a with a value and empty without one. The checks below show that an item
    // without a value counts as no item.
    const sass::IniReader reader(write("[S]\na = 1\nempty =\n").c_str());
    // For invalid format, the error constant is the text of the expression that chose the code,
    // not a constant's name.
    const std::string invalidFormat =
        "(returnCode == 0 ? sass::errorIniSectionInvalidFormat : returnCode)";
    // The cases fix the order of checks. itemExists and getItem report the empty item name before
    // the null section. itemName("S", 1) is past the end because empty is not counted. getString
    // reports a missing section as invalid format, while the other calls report it as section does
    // not exist.
    const struct {
        const char* name;
        std::function<void()> call;
        int32_t code;
        std::string constant;
        const char* comment;
    } cases[] = {
        {"sectionExists null", [&] { reader.sectionExists(nullptr); }, code(0xBFFA5001u),
         "errorNullPointer", "Variable name: sectionName"},
        {"sectionExists empty", [&] { reader.sectionExists(""); }, code(0xBFFA5004u),
         "errorEmptyString", "Variable name: sectionName"},
        {"itemCount missing section", [&] { reader.itemCount("Missing"); }, code(0xBFFA5007u),
         "sass::errorIniSectionNameDoesNotExist", "Section does not exist."},
        {"itemName missing section", [&] { reader.itemName("Missing", 0); }, code(0xBFFA5007u),
         "sass::errorIniSectionNameDoesNotExist", "Section does not exist."},
        {"itemName past the end", [&] { reader.itemName("S", 1); }, code(0xBFFA5008u),
         "sass::errorIniItemNotFoundByIndex", "Item not found for given section at given index."},
        {"itemExists null item", [&] { reader.itemExists("S", nullptr); }, code(0xBFFA5001u),
         "errorNullPointer", "Variable name: itemName"},
        {"itemExists empty item before null section", [&] { reader.itemExists(nullptr, ""); },
         code(0xBFFA5004u), "errorEmptyString", "Variable name: itemName"},
        {"itemExists null section", [&] { reader.itemExists(nullptr, "a"); }, code(0xBFFA5001u),
         "errorNullPointer", "Variable name: sectionName"},
        {"itemExists missing section", [&] { reader.itemExists("Missing", "a"); },
         code(0xBFFA5007u), "sass::errorIniSectionNameDoesNotExist", "Section does not exist."},
        {"getString missing section", [&] { reader.getString("Missing", "a"); }, code(0xBFFA5009u),
         invalidFormat, "Section is not properly formatted."},
        {"getString missing item", [&] { reader.getString("S", "b"); }, code(0xBFFA5009u),
         invalidFormat, "Section is not properly formatted."},
        {"getItem empty item before null section",
         [&] { reader.getItem<std::string>(nullptr, ""); }, code(0xBFFA5004u), "errorEmptyString",
         "Variable name: itemName"},
        {"getItem empty section", [&] { reader.getItem<std::string>("", "a"); }, code(0xBFFA5004u),
         "errorEmptyString", "Variable name: sectionName"},
        {"getItem missing section", [&] { reader.getItem<std::string>("Missing", "a"); },
         code(0xBFFA5007u), "sass::errorIniSectionNameDoesNotExist", "Section does not exist."},
        {"getItem item with empty value", [&] { reader.getItem<std::string>("S", "empty"); },
         code(0xBFFA5009u), invalidFormat, "Section is not properly formatted."},
        {"getSectionItems missing section", [&] { reader.getSectionItems<std::string>("Missing"); },
         code(0xBFFA5007u), "sass::errorIniSectionNameDoesNotExist", "Section does not exist."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Raised raised = raisedBy(test.call);
        EXPECT_EQ(test.code, raised.code);
        EXPECT_EQ(test.constant, raised.constant);
        EXPECT_EQ(test.comment, raised.comment);
    }
}

TEST_F(IniReaderTest, AnswersInFileOrder) {
    // Two sections whose names differ only in case are both kept. Lookups match case exactly, so
    // "SWITCHNAMES" is not found.
    const sass::IniReader reader(
        write("[SwitchNames]\nK2 = two\nK1 = \"one \\x41\"\nEmpty =\nK3 = three\n"
              "[switchnames]\nOther = x\n")
            .c_str());
    EXPECT_TRUE(reader.sectionExists("SwitchNames"));
    EXPECT_TRUE(reader.sectionExists("switchnames"));
    EXPECT_FALSE(reader.sectionExists("SWITCHNAMES"));
    // Empty has no value, so it is not counted: the three items are K2, K1 and K3, in file order,
    // and index 2 is K3.
    EXPECT_EQ(3u, reader.itemCount("SwitchNames"));
    EXPECT_EQ("K2", reader.itemName("SwitchNames", 0));
    EXPECT_EQ("K3", reader.itemName("SwitchNames", 2));
    EXPECT_TRUE(reader.itemExists("SwitchNames", "K1"));
    EXPECT_FALSE(reader.itemExists("SwitchNames", "Empty"));
    EXPECT_FALSE(reader.itemExists("SwitchNames", "Other"));
    // A quoted value comes back without its quotes and with its escape resolved, as the expected
    // "one A" shows.
    EXPECT_EQ("one A", reader.getString("SwitchNames", "K1"));
    EXPECT_EQ("three", reader.getItem<std::string>("SwitchNames", "K3"));
    // Section items keep file order, with K2 before K1, and skip the item without a value.
    EXPECT_EQ((Pairs{{"K2", "two"}, {"K1", "one A"}, {"K3", "three"}}),
              reader.getSectionItems<std::string>("SwitchNames"));
}

TEST_F(IniReaderTest, IndexBeyondSignedRangeIsANumericCastError) {
    const sass::IniReader reader(write("[S]\na = 1\n").c_str());
    // This failure is boost's bad_numeric_cast, not a kzerr::Exception, so raisedBy would not
    // catch it.
    EXPECT_THROW(reader.itemName("S", 0x7FFFFFFFu), boost::numeric::bad_numeric_cast);
}

// converts tells whether the text must become value; when it is false, value is not used.
struct Uint16Case {
    const char* text;  // as written after "K1 = "
    bool converts;
    uint16_t value;
};

// Digits only: a sign is refused, as the cast would wrap "-65535" to 1.
const Uint16Case kUint16Cases[] = {
    {"0", true, 0},       {"65535", true, 65535}, {"+7", false, 0},  {"-1", false, 0},
    {"-0", false, 0},     {"-65535", false, 0},   {"007", true, 7},  {"65536", false, 0},
    {"0x10", false, 0},   {"1.0", false, 0},      {"abc", false, 0}, {"1 2", false, 0},
    {"\" 1\"", false, 0}, {"\"\"", false, 0},     {"--1", false, 0}, {"+", false, 0},
    {"+0", false, 0},     {"1-", false, 0},
};

void PrintTo(const Uint16Case& test, std::ostream* out) {
    *out << test.text;
}

class IniReaderUint16 : public ::testing::TestWithParam<Uint16Case> {};

TEST_P(IniReaderUint16, ConvertsOrFailsOnTheItem) {
    const kztest::TemporaryFolder folder;
    // K0 = 12 always converts, so a failure can only come from K1.
    const std::string path = initest::writeFile(
        folder, "u.ini", std::string("[S]\nK0 = 12\nK1 = ") + GetParam().text + "\n");
    const sass::IniReader reader(path.c_str());
    // getSectionItems converts every item of the section, so one bad text fails the whole call
    // with boost::bad_lexical_cast instead of skipping that item.
    if (!GetParam().converts) {
        EXPECT_THROW(reader.getSectionItems<uint16_t>("S"), boost::bad_lexical_cast);
        return;
    }
    const std::vector<std::pair<std::string, uint16_t>> expected = {{"K0", 12},
                                                                    {"K1", GetParam().value}};
    EXPECT_EQ(expected, reader.getSectionItems<uint16_t>("S"));
}

// No name generator is given, so the tests are numbered; the PrintTo above shows each text in
// failure messages.
INSTANTIATE_TEST_SUITE_P(Texts, IniReaderUint16, ::testing::ValuesIn(kUint16Cases));

}  // namespace
