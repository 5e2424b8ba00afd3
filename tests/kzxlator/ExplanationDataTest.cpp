// The English explanation file of the source tree: well formed, one description per code, and
// a description for every code that the sources raise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "kzxlator/ExplanationFiles.h"
#include "support/OwnedStatus.h"

namespace {

namespace fs = std::filesystem;
using kztest::OwnedStatus;

const std::string kDataFile = KZ_SOURCE_DIR "/data/errors/English/kzSwitch.txt";

// The driver's message codes, which no source names as a status constant.
constexpr int32_t kMessageCodes[] = {3023, 3024, 3025, 3040};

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
        }
    }
    EXPECT_FALSE(named.empty()) << "no status constant found below " << KZ_SOURCE_DIR;
    for (int32_t code : kMessageCodes) {
        named.emplace(code, "the driver's message codes");
    }
    for (const auto& [code, source] : named) {
        EXPECT_NE("", describe(code)) << std::hex << std::showbase
                                      << static_cast<uint32_t>(code) << " named in " << source;
    }
}

}  // namespace
