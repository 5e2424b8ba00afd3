// Status-explanation files: the format of one file, the files of one directory, and the search
// through a language directory and its errors directory.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "TestTranslators.h"
#include "kzxlator/ExplanationFiles.h"
#include "support/OwnedStatus.h"
#include "support/RelocationFile.h"

namespace {

namespace fs = std::filesystem;
using kzhtl::err::String;
using kztest::debugMember;
using kztest::OwnedStatus;

// Expected when findErrorDescription is given a language number it has no directory name for, as
// language 9 is below.
constexpr int32_t kInvalidParameter = -52005;
// Every failed read or scan below is expected to carry this code.
constexpr int32_t kResourceNotFound = -52006;
// A declaration without the question mark before its closing bracket, which the reader accepts;
// the first test also checks the well-formed form.
constexpr char kHeader[] = "<?xml version=\"1.0\">\n<kzdocument>\n";
// The debug text of a definition whose closing tag never comes before the end of the file.
constexpr char kUnclosed[] =
    "Bad explanation file. Could not find the end of the status code definition !";

// The code is taken as text so that tests can write it in hex, in decimal or as no number at all.
std::string definition(const std::string& code, const std::string& description) {
    return "<kzerror code=\"" + code + "\">\n" + description + "\n</kzerror>\n";
}

std::string document(const std::string& body) {
    return kHeader + body + "</kzdocument>\n";
}

// Binary mode with an explicit size keeps carriage returns and embedded NUL bytes exactly as
// given, which the line-end and NUL cases need.
void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// The names of a directory's entries in the order its stream delivers them.
std::vector<std::string> listing(const std::string& directory) {
    std::vector<std::string> names;
    DIR* stream = ::opendir(directory.c_str());
    // A directory that cannot be opened lists as empty, so positionOf reports any name as absent.
    if (stream == nullptr) {
        return names;
    }
    // The listing includes any . and .. entries; callers only compare the positions of two names.
    while (const dirent* entry = ::readdir(stream)) {
        names.emplace_back(entry->d_name);
    }
    ::closedir(stream);
    return names;
}

// An absent name maps to names.size(), past every listed position, so a missing broken file never
// counts as listed first.
size_t positionOf(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// Makes a broken file and a good one in directory so that the directory lists the broken one
// first, whatever order its file system keeps; returns the broken file's path, or "" when no
// pair of names came out in that order.
std::string brokenListedFirst(const std::string& directory,
                              const std::function<void(const std::string&)>& makeBroken,
                              const std::string& goodContent) {
    fs::create_directories(directory);
    // At most 16 pairs are tried, each under new names, so the listing order can differ from round
    // to round.
    for (int i = 0; i < 16; ++i) {
        const std::string broken = "broken" + std::to_string(i) + ".txt";
        const std::string good = "good" + std::to_string(i) + ".txt";
        // Some file systems list the newest entry first, others in an order of their own.
        if (i % 2 == 0) {
            makeBroken(directory + "/" + broken);
            writeFile(directory + "/" + good, goodContent);
        } else {
            writeFile(directory + "/" + good, goodContent);
            makeBroken(directory + "/" + broken);
        }
        const std::vector<std::string> names = listing(directory);
        if (positionOf(names, broken) < positionOf(names, good)) {
            return directory + "/" + broken;
        }
        // A pair listed in the wrong order is removed, so the directory holds at most one pair and
        // a later scan meets only one broken file.
        fs::remove(directory + "/" + broken);
        fs::remove(directory + "/" + good);
    }
    // The caller asserts on this empty result rather than testing a directory listed in the wrong
    // order.
    return "";
}

// One way to break a file, the function that makes it at a given path, and the debug member and
// text a scan is expected to report for it.
struct BrokenKind {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* member;  // the member of "kzxlator_debug" that says what is wrong
    const char* text;
};

std::vector<BrokenKind> brokenKinds() {
    // A link whose target, the path with ".gone" appended, is never created; a definition left
    // without its closing tag; and a line whose first byte is NUL, built with an explicit length
    // so the NUL is kept.
    return {
        {"dangling link",
         [](const std::string& path) { fs::create_symlink(path + ".gone", path); }, "kzxlator",
         "get file info failed"},
        {"closing tag missing",
         [](const std::string& path) {
             writeFile(path, document("<kzerror code=\"5\">\nbroken\n"));
         },
         "debug", kUnclosed},
        {"line starting with NUL",
         [](const std::string& path) { writeFile(path, document(std::string("\0x\n", 3))); },
         "debug", "Bad explanation file. Unidentified section heading !"},
    };
}

// Helpers resolve names inside a temporary folder and return the text of a fresh String, so no
// description carries over between calls.
class ExplanationFilesTest : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& content) {
        writeFile(folder_.file(name), content);
    }

    std::string readFile(const std::string& name, int32_t code, OwnedStatus& err) {
        String out;
        kzxlator::readExplanationFile(folder_.file(name).c_str(), code, out, err);
        return out.c_str();
    }

    std::string scan(const std::string& directory, int32_t code, OwnedStatus& err) {
        String out;
        kzxlator::scanExplanationDirectory(directory.c_str(), code, out, err);
        return out.c_str();
    }

    // The folder stands for the errors directory, with language directories as subfolders inside
    // it.
    std::string find(int32_t code, uint32_t language, OwnedStatus& err) {
        String out;
        kzxlator::findErrorDescription(folder_.path().c_str(), code, language, out, err);
        return out.c_str();
    }

    kztest::TemporaryFolder folder_;
};

// In the last case the 1023 x's fill one piece exactly, so the closing tag that follows on the
// same line begins the next piece and is still recognised.
TEST_F(ExplanationFilesTest, ReadsTheFirstDefinitionOfTheCode) {
    struct Case {
        const char* what;
        std::string content;
        int32_t code;
        std::string description;
    };
    // Codes are compared by value, so 0x10 and 16 match either way and 0xBFFA4001 matches its
    // negative int32_t. A declaration in single quotes yields no description and no error. Text
    // after the opening tag is ignored, trailing line ends are dropped while inner ones stay, and
    // definitions inside comments or after the closing document tag are not seen.
    const Case cases[] = {
        {"well-formed declaration",
         "<?xml version=\"1.0\"?>\n<kzdocument>\n" + definition("5", "five"), 5, "five"},
        {"upper-case document tag",
         "<?xml version=\"1.0\">\n<KZDOCUMENT>\n" + definition("5", "five"), 5, "five"},
        {"version in single quotes: no explanation file",
         "<?xml version='1.0'>\n<kzdocument>\n" + definition("5", "five"), 5, ""},
        {"hexadecimal for decimal", document(definition("0x10", "sixteen")), 16, "sixteen"},
        {"decimal for hexadecimal", document(definition("16", "sixteen")), 0x10, "sixteen"},
        {"status code", document(definition("0xBFFA4001", "open")),
         static_cast<int32_t>(0xBFFA4001u), "open"},
        {"other codes", document(definition("5", "five")), 6, ""},
        {"text after the opening tag",
         document("<kzerror code=\"5\"> not this\nfive\n</kzerror>\n"), 5, "five"},
        {"line ends kept inside, removed at the end",
         document("<kzerror code=\"5\">\r\nfirst\r\nsecond\r\n\r\n</kzerror>\n"), 5,
         "first\r\nsecond"},
        {"first definition wins",
         document(definition("5", "first") + definition("0x5", "second")), 5, "first"},
        {"an empty first definition still wins",
         document("<kzerror code=\"5\">\n</kzerror>\n" + definition("5", "later")), 5, ""},
        {"comments are skipped",
         document("<kzcomment>\n" + definition("5", "commented") + "</kzcomment>\n" +
                  definition("5", "five")),
         5, "five"},
        {"nothing after the end of the document",
         kHeader + std::string("</kzdocument>\n") + definition("5", "five"), 5, ""},
        {"long lines are read in pieces of 1023 characters",
         document("<kzerror code=\"5\">\n" + std::string(1023, 'x') + "</kzerror>\n"), 5,
         std::string(1023, 'x')},
    };
    // Each case rewrites the same file with truncation, so no earlier content remains.
    for (const Case& c : cases) {
        write("f.txt", c.content);
        OwnedStatus err;
        const std::string description = readFile("f.txt", c.code, err);
        EXPECT_EQ(0, err.code) << c.what << ": " << err.text();
        EXPECT_EQ(c.description, description) << c.what;
    }
}

TEST_F(ExplanationFilesTest, BrokenFilesFailWithoutADescription) {
    struct Case {
        const char* what;
        std::string content;
        const char* debug;
        const char* sscanf;
    };
    // For the two unparsable codes the sscanf member holds what sscanf returned: 0 when no number
    // matched, -1 when the line ended right after the prefix.
    const Case cases[] = {
        {"closing tag missing",
         document(definition("4", "four") + "<kzerror code=\"5\">\nfive\n"), kUnclosed, nullptr},
        {"no number", document(definition("five", "five")),
         "Could not successfully read the status data!", "0"},
        {"nothing after the prefix", document("<kzerror code=\"\n"),
         "Could not successfully read the status data!", "-1"},
        {"line starting with NUL", document(std::string("\0section\n", 9)),
         "Bad explanation file. Unidentified section heading !", nullptr},
    };
    for (const Case& c : cases) {
        write("f.txt", c.content);
        // Both codes fail the same way, whether or not the asked-for code appears in the file.
        for (int32_t code : {5, 6}) {
            OwnedStatus err;
            EXPECT_EQ("", readFile("f.txt", code, err)) << c.what;
            EXPECT_EQ(kResourceNotFound, err.code) << c.what;
            EXPECT_EQ(c.debug, debugMember(err, "debug")) << c.what;
            EXPECT_EQ(folder_.file("f.txt"), debugMember(err, "path")) << c.what;
            // Only the unparsable-code cases record that member.
            if (c.sscanf != nullptr) {
                EXPECT_EQ(c.sscanf, debugMember(err, "sscanf")) << c.what;
            }
        }
    }

    // A file that cannot be opened fails with its own debug text and still names the path.
    OwnedStatus err;
    EXPECT_EQ("", readFile("missing.txt", 5, err));
    EXPECT_EQ(kResourceNotFound, err.code);
    EXPECT_EQ("Could not open status explanations file", debugMember(err, "debug"));
    EXPECT_EQ(folder_.file("missing.txt"), debugMember(err, "path"));
}

// The extension match is case-sensitive and must be the last one, and a directory named like a txt
// file is skipped; with nothing readable the scan returns empty text and no error.
TEST_F(ExplanationFilesTest, DirectoryScanReadsOnlyRegularTxtAndErrFiles) {
    write("upper.TXT", document(definition("5", "upper case")));
    write("x.txt.bak", document(definition("5", "further extension")));
    write("noextension", document(definition("5", "no extension")));
    write("directory.txt/inner.txt", document(definition("5", "directory")));
    OwnedStatus err;
    EXPECT_EQ("", scan(folder_.path(), 5, err));
    EXPECT_EQ(0, err.code) << err.text();

    // Adding a .err file makes the same directory answer.
    write("z.err", document(definition("5", "err file")));
    EXPECT_EQ("err file", scan(folder_.path(), 5, err));
    EXPECT_EQ(0, err.code) << err.text();
}

TEST_F(ExplanationFilesTest, DirectoryThatCannotBeOpenedFails) {
    // Both a missing directory and an empty path fail at opening, reporting errno 2, ENOENT, under
    // internal_error.
    for (const std::string& directory : {folder_.file("missing"), std::string()}) {
        OwnedStatus err;
        EXPECT_EQ("", scan(directory, 5, err));
        EXPECT_EQ(kResourceNotFound, err.code) << directory;
        EXPECT_EQ("open dir failed", debugMember(err, "debug"));
        EXPECT_EQ(directory, debugMember(err, "path"));
        const char* internal = kzerr::JsonText::findMember(err.text(), "internal_error");
        EXPECT_EQ("errno", kztest::stringMember(internal, "api"));
        EXPECT_EQ(2, kzerr::JsonText::readInt(kzerr::JsonText::findMember(internal, "code"), 0,
                                             nullptr));
    }
}

TEST_F(ExplanationFilesTest, LanguageDirectoryComesBeforeTheErrorsDirectory) {
    write("French/f.txt", document(definition("5", "cinq")));
    write("all.txt", document(definition("5", "five") + definition("6", "six")));
    struct Case {
        int32_t code;
        uint32_t language;
        const char* description;
    };
    // Language 1 reads the French folder first and takes a code missing there (6) from all.txt;
    // language 0 gets all.txt's answer; a code found nowhere (7) gives empty text and no error.
    const Case cases[] = {
        {5, 1, "cinq"},
        {6, 1, "six"},
        {5, 0, "five"},
        {5, 2, "five"},  // no German directory: the errors directory alone
        {7, 1, ""},
    };
    for (const Case& c : cases) {
        OwnedStatus err;
        EXPECT_EQ(c.description, find(c.code, c.language, err)) << c.code << " " << c.language;
        EXPECT_EQ(0, err.code) << err.text();
    }
}

TEST_F(ExplanationFilesTest, ABrokenFileListedFirstIsSkippedAndTheOthersAnswer) {
    // Each broken file is listed before its good partner, so the scan reaches it first.
    for (const BrokenKind& kind : brokenKinds()) {
        const std::string directory = folder_.file(std::string(kind.what));
        const std::string broken =
            brokenListedFirst(directory, kind.make, document(definition("5", "five")));
        ASSERT_NE("", broken) << kind.what;

        // The skipped file is logged to stderr with its path, captured here to check that.
        testing::internal::CaptureStderr();
        OwnedStatus err;
        EXPECT_EQ("five", scan(directory, 5, err)) << kind.what;
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_EQ(0, err.code) << kind.what << ": " << err.text();
        EXPECT_NE(std::string::npos, logged.find(broken)) << kind.what << ": " << logged;

        // Nothing answers: the failure is the broken file's, and names it.
        testing::internal::CaptureStderr();
        OwnedStatus notFound;
        EXPECT_EQ("", scan(directory, 6, notFound)) << kind.what;
        // The output is discarded; only the status is checked.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(kResourceNotFound, notFound.code) << kind.what;
        // The member checked depends on the kind: kzxlator for the dangling link, debug for the
        // other two.
        EXPECT_EQ(kind.text, debugMember(notFound, kind.member)) << kind.what;
        EXPECT_EQ(broken, debugMember(notFound, "path")) << kind.what;
    }
}

TEST_F(ExplanationFilesTest, ABrokenLanguageFileDoesNotStopTheSearch) {
    // The French directory holds only an unclosed file, while all.txt defines code 5.
    write("French/broken.txt", document("<kzerror code=\"5\">\ncinq\n"));
    write("all.txt", document(definition("5", "five")));
    testing::internal::CaptureStderr();
    OwnedStatus err;
    // The broken language file is skipped and the errors directory answers.
    EXPECT_EQ("five", find(5, 1, err));
    EXPECT_EQ(0, err.code) << err.text();

    OwnedStatus notFound;
    // When no file answers, the language file's failure is what remains, with its path.
    EXPECT_EQ("", find(6, 1, notFound));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(kResourceNotFound, notFound.code);
    EXPECT_EQ(kUnclosed, debugMember(notFound, "debug"));
    EXPECT_EQ(folder_.file("French/broken.txt"), debugMember(notFound, "path"));

    OwnedStatus invalid;
    // Language 9 has no directory name and fails as an invalid parameter instead of falling back,
    // unlike the default translator.
    EXPECT_EQ("", find(5, 9, invalid));
    EXPECT_EQ(kInvalidParameter, invalid.code);
}

}  // namespace
