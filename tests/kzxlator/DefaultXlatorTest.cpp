// The default translator: static descriptions from the explanation files of the errors
// directory below the shared-files directory that this program's share.dir names, in the
// caller's language and else in English.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestTranslators.h"
#include "kzxlator/DefaultXlator.h"
#include "kzxlator/Registry.h"
#include "kzxlator/TranslateStatus.h"
#include "kzxlator/TranslationFlags.h"
#include "kzxlator/Xlator.h"
#include "support/OwnedStatus.h"
#include "support/RelocationFile.h"
#include "support/ShareDirFile.h"

namespace {

namespace fs = std::filesystem;
using kztest::debugMember;
using kztest::OwnedStatus;

// The code the default translator leaves in the status when no description is found or when the
// last search fails.
constexpr int32_t kResourceNotFound = -52006;
// Language numbers as passed in the low bits of langAde; the tests rely on language 1 reading the
// directory named French and on no directory being written for language 4.
constexpr uint32_t kFrench = 1;
constexpr uint32_t kKorean = 4;

// Parent directories are created on demand, so writing into errors/French is all it takes to give
// that language a directory.
void writeDefinitions(const fs::path& path, const std::string& definitions) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::trunc);
    // The declaration lacks the question mark before its closing bracket; the reader accepts this
    // form as well as the well-formed one.
    out << "<?xml version=\"1.0\">\n<kzdocument>\n" << definitions << "</kzdocument>\n";
}

// Tags and description each take a line of their own; an empty description leaves a blank line
// between the tags, which reads back as an empty text.
std::string definition(int32_t code, const std::string& description) {
    return "<kzerror code=\"" + std::to_string(code) + "\">\n" + description + "\n</kzerror>\n";
}

// A new translator is made and destroyed for each lookup, so every case passes through the factory
// with the status it was given; the angle-bracket markers let EXPECT_EQ tell a factory failure and
// a missing text apart from any description.
std::string describe(int32_t code, uint32_t langAde, kzerr::Status& err) {
    kzxlator::xlator* translator = kzxlator::makeDefaultXlator(
        kzxlator::kDefaultXlatorName, kzxlator::kDefaultXlatorRegistrationJson, err);
    if (translator == nullptr) {
        return "<no translator>";
    }
    // The text is read only after destroy, so it is held by an AllocatedText built through
    // allocateText rather than by the translator.
    const kzxlator::AllocatedText text(translator->getStaticDesc(
        translator, code, langAde, &kzxlator::allocateText, nullptr, err));
    translator->destroy(translator);
    return text ? text.get() : "<none>";
}

class DefaultXlatorTest : public ::testing::Test {
protected:
    // The errors directory lies inside the fixture's temporary folder, so each test starts without
    // any explanation file.
    fs::path errors() const { return fs::path(share_.path()) / "errors"; }

    // Declared before shareDir_, so it is constructed first and its path exists when shareDir_ is
    // initialised from it.
    kztest::TemporaryFolder share_;
    // Trimmed as an installation file may be written.
    const kztest::ShareDirScope shareDir_{" " + share_.path() + "/\n"};
};

TEST_F(DefaultXlatorTest, LooksInTheLanguageAndThenInEnglish) {
    writeDefinitions(errors() / "French" / "fr.txt", definition(1, "un"));
    writeDefinitions(errors() / "all.txt", definition(2, "two, shared"));
    writeDefinitions(errors() / "English" / "en.txt",
                     definition(1, "one") + definition(3, "three"));
    struct Case {
        int32_t code;
        uint32_t langAde;
        const char* description;
    };
    // For French the French directory is searched first, then the errors directory itself (code
    // 2), then English (code 3), so fr.txt's "un" answers before English's "one"; Korean and the
    // unknown language 9 fall through the same way.
    const Case cases[] = {
        {1, kFrench, "un"},
        {2, kFrench, "two, shared"},
        {3, kFrench, "three"},
        {1, 0, "one"},
        {2, kKorean, "two, shared"},  // without a Korean directory
        {3, 9, "three"},              // no such language: English answers
        {1, kFrench | 0x200, "un"},   // the development environment changes nothing
    };
    for (const Case& c : cases) {
        // A fresh status per case, since the factory gives no translator for a status that already
        // holds an error.
        OwnedStatus err;
        EXPECT_EQ(c.description, describe(c.code, c.langAde, err)) << c.code << " " << c.langAde;
        EXPECT_EQ(0, err.code) << err.text();
    }
}

TEST_F(DefaultXlatorTest, OnlyAFailureOfTheEnglishSearchIsTheAnswer) {
    writeDefinitions(errors() / "French" / "broken.txt", "<kzerror code=\"1\">\nun\n");
    writeDefinitions(errors() / "English" / "en.txt", definition(1, "one"));
    OwnedStatus err;
    // The French file lacks its closing tag, yet the search moves on and English answers without
    // leaving an error.
    EXPECT_EQ("one", describe(1, kFrench, err));
    EXPECT_EQ(0, err.code) << err.text();

    writeDefinitions(errors() / "English" / "broken.txt", "<kzerror code=\"1\">\none\n");
    // With en.txt gone the English directory holds only the unclosed file, so the English search
    // fails and that failure, not an empty result, reaches the caller.
    fs::remove(errors() / "English" / "en.txt");
    EXPECT_EQ("<none>", describe(1, kFrench, err));
    EXPECT_EQ(kResourceNotFound, err.code);
    EXPECT_EQ("Bad explanation file. Could not find the end of the status code definition !",
              debugMember(err, "debug"));
}

TEST_F(DefaultXlatorTest, WithoutLanguageDirectoriesTheErrorsDirectoryAloneAnswers) {
    // No language directories exist, so the lookups end in all.txt; code 2 is defined there but
    // with an empty description.
    writeDefinitions(errors() / "all.txt", definition(1, "one") + definition(2, ""));
    OwnedStatus found;
    EXPECT_EQ("one", describe(1, kFrench, found));
    EXPECT_EQ(0, found.code) << found.text();

    // An empty description is none.
    for (int32_t code : {2, 7}) {
        OwnedStatus err;
        // An empty description and a code defined nowhere fail alike, even with 0x300 set above
        // the language bits.
        EXPECT_EQ("<none>", describe(code, kFrench | 0x300, err));
        EXPECT_EQ(kResourceNotFound, err.code);
        EXPECT_EQ("couldn't find description for code",
                  debugMember(err, "kzxlator_defaultTranslator"));
        EXPECT_EQ(std::to_string(code), debugMember(err, "code"));
        // The failure names language 0, not the French that was asked for, and reports the 0x300
        // bits as ade 3.
        EXPECT_EQ("0", debugMember(err, "lang"));
        EXPECT_EQ("3", debugMember(err, "ade"));
    }
}

TEST_F(DefaultXlatorTest, FactoryHandsOutOneStaticRecordOnlyWithACleanStatus) {
    OwnedStatus err;
    // Two calls with the same arguments must return the identical record, and it offers no dynamic
    // description.
    kzxlator::xlator* first = kzxlator::makeDefaultXlator("kzxlator_default", "{}", err);
    kzxlator::xlator* second = kzxlator::makeDefaultXlator("kzxlator_default", "{}", err);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(nullptr, first->getDynamicDesc);
    // destroy leaves the record usable: the next call hands out the same address.
    first->destroy(first);
    EXPECT_EQ(first, kzxlator::makeDefaultXlator("kzxlator_default", "{}", err));

    // A status that already holds an error makes the factory return null.
    OwnedStatus failed(-1);
    EXPECT_EQ(nullptr, kzxlator::makeDefaultXlator("kzxlator_default", "{}", failed));
}

// The explanation file of this system, laid out in the build tree as an installation lays it out.
TEST(DefaultXlatorInstalled, DescribesAStatusWithoutTranslatorFromTheEnglishFile) {
    // The trailing newline is trimmed as in the fixture, so the staged directory is used as
    // written.
    const kztest::ShareDirScope shareDir(KZ_STAGED_SHARED_FILES_DIR "\n");
    // Registration lets translateStatus find the default translator by name for a status whose
    // details name no translator.
    const kzxlator::XlatorRegistrar registration(kzxlator::kDefaultXlatorName,
                                                 kzxlator::kDefaultXlatorRegistrationJson,
                                                 &kzxlator::makeDefaultXlator);
    OwnedStatus status(static_cast<int32_t>(0xBFFA4001u));
    kzhtl::err::String text;
    OwnedStatus err;
    // French is asked for, but the answer is expected from the staged tree's English file.
    kzxlator::translateStatus(status, kFrench, kzxlator::kStaticDescription, text, err);
    EXPECT_EQ(0, err.code) << err.text();
    EXPECT_STREQ("A session is already open on this module.", text.c_str());
}

}  // namespace
