// The English explanation file of the source tree: well formed, one description per code, and
// a description for every code that the sources raise and a caller can be given.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kzxlator/ExplanationFiles.h"
#include "support/OwnedStatus.h"

namespace {

namespace fs = std::filesystem;
using kztest::OwnedStatus;

const std::string kDataFile = KZ_SOURCE_DIR "/data/errors/English/kzSwitch.txt";

// Codes that reach a caller under names the scan below cannot read as codes.
const std::pair<int32_t, const char*> kUnscannedCodes[] = {
    {3023, "the driver's message codes"},
    {3024, "the driver's message codes"},
    {3025, "the driver's message codes"},
    {3040, "the driver's message codes"},
    {0, "success, for error_message"},
    {0x3FFC0104, "error_query's warning"},
    // The results of reading an INI file (a topology file), which become status codes.
    {-1, "sass/iniReader/IniFile.h"},
    {-3, "sass/iniReader/IniFile.h"},
    {-12, "sass/iniReader/IniFile.h"},
    {-22, "sass/iniReader/IniFile.h"},
    {-5001, "sass/iniReader/IniFile.h"},
    {-5002, "sass/iniReader/IniFile.h"},
    // The storage maps' one warning, a positive number.
    {240000, "kzRegiTools/StatusCodes.h"},
};

// Source folders whose codes go to the system-configuration service, never to a caller of the
// core library or the driver.
const char* const kPluginFolders[] = {"kzswitch_sae", "kzjsonconfig_sae"};

std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

int32_t codeOf(const std::string& text) {
    return static_cast<int32_t>(static_cast<uint32_t>(std::strtoull(text.c_str(), nullptr, 0)));
}

// The code text of a line that is exactly <kzerror code="...">, else empty.
std::string openingCode(const std::string& line) {
    const std::string opening = "<kzerror code=\"";
    const std::string closing = "\">";
    if (line.rfind(opening, 0) != 0 || line.size() <= opening.size() + closing.size() ||
        line.find(closing, opening.size()) != line.size() - closing.size()) {
        return {};
    }
    const std::string code =
        line.substr(opening.size(), line.size() - opening.size() - closing.size());
    return code.find('"') == std::string::npos ? code : std::string();
}

// The status constants 0xBFFAnnnn (any case) that a source text names.
std::vector<int32_t> statusConstants(const std::string& text) {
    std::vector<int32_t> codes;
    for (size_t at = text.find('0'); at != std::string::npos; at = text.find('0', at + 1)) {
        if (at + 1 >= text.size() || (text[at + 1] != 'x' && text[at + 1] != 'X')) {
            continue;
        }
        const char* start = text.c_str() + at;
        char* end = nullptr;
        const unsigned long long value = std::strtoull(start, &end, 16);
        if (end - start == 10 && (value >> 16) == 0xBFFAu) {
            codes.push_back(static_cast<int32_t>(static_cast<uint32_t>(value)));
        }
    }
    return codes;
}

// The codes `prefix`dd (a minus, digits and two more digits, "-520" for the platform codes
// -52000 to -52099, "-2400" for the storage-map codes -240000 to -240099) that a source text
// names as numbers.
std::vector<int32_t> numberedCodes(const std::string& text, const std::string& prefix) {
    const auto isDigit = [&](size_t at) {
        return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0;
    };
    std::vector<int32_t> codes;
    for (size_t at = text.find(prefix); at != std::string::npos;
         at = text.find(prefix, at + 1)) {
        const size_t end = at + prefix.size() + 2;
        const bool wordStart =
            at == 0 ||
            (std::isalnum(static_cast<unsigned char>(text[at - 1])) == 0 && text[at - 1] != '_');
        if (wordStart && isDigit(end - 2) && isDigit(end - 1) && !isDigit(end)) {
            codes.push_back(std::stoi(text.substr(at, end - at)));
        }
    }
    return codes;
}

bool inPluginFolder(const fs::path& path) {
    for (const fs::path& part : path) {
        for (const char* folder : kPluginFolders) {
            if (part == folder) {
                return true;
            }
        }
    }
    return false;
}

std::string describe(int32_t code) {
    OwnedStatus err;
    kzhtl::err::String out;
    kzxlator::readExplanationFile(kDataFile.c_str(), code, out, err);
    EXPECT_EQ(0, err.code) << err.text();
    return out.c_str();
}

TEST(ExplanationData, IsOneDocumentWithOneNonEmptyDescriptionPerCode) {
    const std::vector<std::string> file = lines(kDataFile);
    ASSERT_GE(file.size(), 3u) << kDataFile;
    EXPECT_EQ("<?xml version=\"1.0\"?>", file.front());
    EXPECT_EQ("<kzdocument>", file[1]);
    EXPECT_EQ("</kzdocument>", file.back());

    std::map<int32_t, std::string> defined;
    for (const std::string& line : file) {
        const std::string text = openingCode(line);
        if (!text.empty()) {
            EXPECT_TRUE(defined.emplace(codeOf(text), text).second) << "twice: " << text;
        }
    }
    EXPECT_FALSE(defined.empty());
    for (const auto& [code, text] : defined) {
        EXPECT_NE("", describe(code)) << text;
    }
}

// Product codes anywhere, platform and storage-map codes of the core library and the driver,
// and the codes of the table above.
TEST(ExplanationData, DescribesEveryCodeThatTheSourcesName) {
    std::map<int32_t, std::string> named;  // code -> a file that names it
    for (const char* tree : {"/src", "/include"}) {
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(KZ_SOURCE_DIR + std::string(tree))) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() ||
                (extension != ".h" && extension != ".cpp" && extension != ".c")) {
                continue;
            }
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            for (int32_t code : statusConstants(text)) {
                named.emplace(code, entry.path().string());
            }
            if (!inPluginFolder(entry.path())) {
                for (const char* prefix : {"-520", "-2400"}) {
                    for (int32_t code : numberedCodes(text, prefix)) {
                        named.emplace(code, entry.path().string());
                    }
                }
            }
        }
    }
    EXPECT_FALSE(named.empty()) << "no status constant found below " << KZ_SOURCE_DIR;
    for (const auto& [code, source] : kUnscannedCodes) {
        named.emplace(code, source);
    }
    for (const auto& [code, source] : named) {
        EXPECT_NE("", describe(code))
            << code << " = " << std::hex << std::showbase << static_cast<uint32_t>(code) << std::dec
            << " named in " << source;
    }
}

}  // namespace
