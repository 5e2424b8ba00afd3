// Statuses translated through the driver's Lua translator: the text a caller reads in each
// language, where the static description is looked for, and the terms of the dynamic items.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kzxlator/Registry.h"
#include "kzxlator/TranslateStatus.h"
#include "kzxlatorlua/LuaXlator.h"
#include "support/OwnedStatus.h"
#include "support/RelocationFile.h"
#include "support/ShareDirFile.h"

namespace {

namespace fs = std::filesystem;
using kztest::OwnedStatus;

// Registered at load time for the whole program, so every test here can reach the Lua switch
// translator through translateStatus.
const kzxlator::XlatorRegistrar registrar(kzxlatorlua::kSwitchXlatorName,
                                          kzxlatorlua::kSwitchXlatorRegistrationJson,
                                          &kzxlatorlua::makeLuaXlator);

// Flags used wherever both the description and the detail lines are expected; the driver-directory
// test passes 1 and gets the description alone.
constexpr uint32_t kStaticAndDynamic = 3;
constexpr int32_t kCode = -1074118655;  // 0xBFFA4001

// Two usage items with values and one elaboration without a value. The expected texts show each
// usage as "Term: value" on its own line, with the elaboration's text appended straight after the
// last line, as in "6610/aInvalid Connection List".
constexpr char kDetails[] = R"({"translator":"pqlator_kzSwitch","translator_info":
    {"ordered_data":[{"type":"usage","usage":"sass_kUsageTypeDeviceInterfacePath","value":"x"},
                     {"type":"usage","usage":"kUsageTypeTopology","value":"6610/a"},
                     {"type":"elaboration","usage":"sass_kAuxTermConnectionList"}]}})";

void writeDescription(const fs::path& directory, const std::string& description) {
    fs::create_directories(directory);
    // trunc makes a second write replace the file, so each test sets exactly the description it
    // expects.
    std::ofstream out(directory / "kzSwitch.txt", std::ios::trunc);
    out << "<?xml version=\"1.0\">\n<kzdocument>\n<kzerror code=\"0xBFFA4001\">\n"
        << description << "\n</kzerror>\n</kzdocument>\n";
}

class LuaTranslationTest : public ::testing::Test {
protected:
    // langAde is the language index, and 0 gives English. An error reported through err fails the
    // test, but whatever text was produced is still returned for comparison.
    std::string translate(const char* details, uint32_t langAde, uint32_t flags = 3) {
        OwnedStatus status(kCode);
        status.setJson(details);
        OwnedStatus err;
        kzhtl::err::String out;
        kzxlator::translateStatus(status, langAde, flags, out, err);
        EXPECT_FALSE(err.isError()) << err.text();
        return out.c_str();
    }
    fs::path errors() const { return fs::path(share_.path()) / "errors"; }
    // The driver's own directory. DriverDirectoryIsSearchedBeforeTheSharedErrors shows it is
    // searched before errors().
    fs::path driverErrors() const { return fs::path(share_.path()) / "mierrors" / "kzSwitch"; }

    kztest::TemporaryFolder share_;
    // Members are built in declaration order, so share_ exists before shareDir_ takes its path and
    // is destroyed after it.
    const kztest::ShareDirScope shareDir_{share_.path() + "\n"};
};

// With no explanation file, the static part is "Error description not found", yet the dynamic line
// still follows it.
TEST_F(LuaTranslationTest, EnglishWithoutExplanationFiles) {
    EXPECT_EQ("Error description not found\n\nDevice Interface Path: x",
              translate(R"({"translator":"pqlator_kzSwitch","translator_info":{"ordered_data":
                  [{"type":"usage","usage":"sass_kUsageTypeDeviceInterfacePath","value":"x"}]}})",
                        0, kStaticAndDynamic));
}

TEST_F(LuaTranslationTest, EachLanguageReadsItsOwnDescriptionAndTerms) {
    struct Case {
        uint32_t language;
        const char* directory;
        std::string text;
    };
    // Each language index reads its own directory. The description written is the text up to its
    // first newline; the rest comes from the translator's terms.
    const Case cases[] = {
        {0, "English",
         "Session open\n\nDevice Interface Path: x\nTopology: 6610/aInvalid Connection List"},
        {1, "French",
         "Session ouverte\n\nChemin d'interface du périphérique: x\nTopologie: 6610/a"
         "Liste de connexions non valide"},
        {2, "German",
         "Sitzung offen\n\nGeräteschnittstellenpfad: x\nTopologie: 6610/aUngültige Verbindungsliste"},
        {3, "Japanese",
         "セッションは開いています\n\nデバイスインタフェースパス: x\nトポロジ: 6610/a無効な接続リスト"},
        // No Korean terms: English ones, with the Korean description.
        {4, "Korean",
         "세션이 열려 있습니다\n\nDevice Interface Path: x\nTopology: 6610/aInvalid Connection List"},
    };
    for (const Case& c : cases) {
        // Every file is written before any translation, so each language must pick its own
        // directory rather than the only one present.
        writeDescription(errors() / c.directory, c.text.substr(0, c.text.find('\n')));
    }
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, translate(kDetails, c.language)) << c.directory;
    }
}

TEST_F(LuaTranslationTest, LanguageWithoutItsDescriptionFallsBackToEnglish) {
    // Only English has a description, yet the French terms are still used: descriptions and terms
    // fall back to English separately.
    writeDescription(errors() / "English", "Session open");
    EXPECT_EQ("Session open\n\nChemin d'interface du périphérique: x\nTopologie: 6610/a"
              "Liste de connexions non valide",
              translate(kDetails, 1));
}

TEST_F(LuaTranslationTest, ANulInADetailValueKeepsTheOtherItems) {
    writeDescription(errors() / "English", "Session open");
    EXPECT_EQ("Session open\n\nDevice Interface Path: a\\u0000b\nTopology: 6610/a"
              "Invalid Connection List",
              translate(R"({"translator":"pqlator_kzSwitch","translator_info":{"ordered_data":[
                  {"type":"usage","usage":"sass_kUsageTypeDeviceInterfacePath","value":"a\u0000b"},
                  {"type":"usage","usage":"kUsageTypeTopology","value":"6610/a"},
                  {"type":"elaboration","usage":"sass_kAuxTermConnectionList"}]}})",
                        0));
}

TEST_F(LuaTranslationTest, AMalformedEscapeSpoilsOnlyItsOwnValue) {
    writeDescription(errors() / "English", "Session open");
    // Each escape is written into the first value, beside an ordinary second one.
    struct Case {
        const char* what;
        const char* value;  // as written in the details
        const char* shown;  // as the message shows it
    };
    const Case cases[] = {
        {"lone high surrogate", R"(a\ud800b)", R"(a\ud800b)"},
        {"high surrogate before a letter's escape", R"(\ud800\u0041)", R"(\ud800A)"},
        {"lone low surrogate", R"(\udc00)", R"(\udc00)"},
        {"no hexadecimal digits", R"(\uZZZZ)", R"(\uZZZZ)"},
        {"cut short", R"(a\u12)", R"(a\u12)"},
        {"unknown escape", R"(\q)", R"(\q)"},
        {"beside well-formed escapes", R"(\ud83d\ude00 \"\\ud800\" \uZZZZ)",
         "\xF0\x9F\x98\x80 \"\\ud800\" \\uZZZZ"},
    };
    for (const Case& c : cases) {
        const std::string details =
            std::string(R"({"translator":"pqlator_kzSwitch","translator_info":{"ordered_data":[)"
                        R"({"type":"usage","usage":"sass_kUsageTypeDeviceInterfacePath",)"
                        R"("value":")") +
            c.value + R"("},{"type":"usage","usage":"kUsageTypeTopology","value":"6610/a"}]}})";
        // The second value always shows unchanged, so a bad escape spoils only its own value.
        EXPECT_EQ(std::string("Session open\n\nDevice Interface Path: ") + c.shown +
                      "\nTopology: 6610/a",
                  translate(details.c_str(), 0))
            << c.what;
    }
}

TEST_F(LuaTranslationTest, TheConfigurationPluginsUsageTermsExistInEveryLanguage) {
    struct Case {
        const char* term;
        const char* texts[4];  // English, French, German, Japanese
    };
    const Case cases[] = {
        {"kUsageTypeToken", {"Token", "Jeton", "Token", "トークン"}},
        {"kUsageTypeDuplicateAlias",
         {"Duplicate Alias", "Alias en double", "Doppelter Alias", "重複したエイリアス"}},
        {"kUsageTypeFileVersion",
         {"File Version", "Version du fichier", "Dateiversion", "ファイルバージョン"}},
        {"kUsageTypeSupportedVersion",
         {"Supported Version", "Version prise en charge", "Unterstützte Version",
          "サポートされているバージョン"}},
        {"kUsageTypeOldestCompatibleVersion",
         {"Oldest Compatible Version", "Version compatible la plus ancienne",
          "Älteste kompatible Version", "互換性のある最も古いバージョン"}},
    };
    for (const Case& c : cases) {
        const std::string details =
            std::string(R"({"translator":"pqlator_kzSwitch","translator_info":{"ordered_data":[)"
                        R"({"type":"usage","usage":")") +
            c.term + R"(","value":"v"}]}})";
        // Languages 0 to 3 are English, French, German and Japanese. No description file exists,
        // so each text starts with "Error description not found".
        for (uint32_t language = 0; language < 4; ++language) {
            EXPECT_EQ(std::string("Error description not found\n\n") + c.texts[language] + ": v",
                      translate(details.c_str(), language))
                << c.term << " in language " << language;
        }
    }
}

TEST_F(LuaTranslationTest, DriverDirectoryIsSearchedBeforeTheSharedErrors) {
    writeDescription(errors() / "Korean", "shared Korean");
    writeDescription(errors() / "English", "shared English");
    writeDescription(driverErrors() / "English", "driver English");
    // Flags 1 give the description alone, with no detail lines.
    EXPECT_EQ("driver English", translate(kDetails, 0, 1));
    // The driver's English comes before the shared errors in the caller's language too.
    EXPECT_EQ("driver English", translate(kDetails, 4, 1));
    writeDescription(driverErrors() / "Korean", "driver Korean");
    // Once the driver directory has Korean too, the caller's language wins within that directory.
    EXPECT_EQ("driver Korean", translate(kDetails, 4, 1));
}

}  // namespace
