#include "kzslid/DriverSetupText.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace kzslid {
namespace {

std::string lowered(const std::string& text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return result;
}

}  // namespace

std::string trimSetupText(const std::string& text) {
    const size_t first = text.find_first_not_of(kSetupBlanks);
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(kSetupBlanks);
    return text.substr(first, last - first + 1);
}

size_t findCaseless(const std::string& text, const char* word, size_t from) {
    return lowered(text).find(word, from);
}

bool findDriverSetup(const std::string& optionString, std::string& out) {
    const std::string text = trimSetupText(optionString);
    if (text.empty()) {
        return false;
    }
    if (text.find('=') == std::string::npos) {
        out = text;  // a bare DriverSetup text
        return true;
    }
    const size_t keyword = findCaseless(text, "driversetup");
    if (keyword == std::string::npos) {
        return false;
    }
    const size_t equals = text.find('=', keyword);
    if (equals == std::string::npos) {
        return false;
    }
    // What stands between the keyword and "=" is not examined, and the part is not trimmed.
    const size_t start = equals + 1;
    const size_t comma = text.find(',', start);
    out = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    return true;
}

bool splitLanguage(const std::string& optionString, std::string& language, std::string& rest) {
    std::string part;
    findDriverSetup(optionString, part);
    const std::string setup = trimSetupText(part);
    const size_t begin = findCaseless(setup, "language");
    if (begin == std::string::npos) {
        return false;
    }
    // Only a word that starts an entry is a tag; "MyLanguage:x" or a value holding the word is not.
    if (begin != 0) {
        const size_t semicolon = setup.rfind(';', begin - 1);
        if (semicolon == std::string::npos ||
            setup.find_first_not_of(kSetupBlanks, semicolon + 1) != begin) {
            return false;
        }
    }
    const size_t colon = setup.find_first_not_of(kSetupBlanks, begin + std::strlen("language"));
    if (colon == std::string::npos || setup[colon] != ':' || colon + 1 == setup.size()) {
        return false;
    }
    const size_t end = setup.find(';', colon + 1);
    const size_t valueEnd = end == std::string::npos ? setup.size() : end;
    language = trimSetupText(setup.substr(colon + 1, valueEnd - colon - 1));

    rest = trimSetupText(optionString);
    const bool wholePart = begin == 0 && (end == std::string::npos || end + 1 == setup.size());
    if (wholePart) {
        // Nothing of the DriverSetup part would remain: drop it with its separating comma.
        size_t from = findCaseless(rest, "driversetup");
        if (from == std::string::npos) {
            from = 0;
        }
        const size_t comma = rest.find(',', from);
        rest.erase(from, comma == std::string::npos ? std::string::npos : comma + 1 - from);
    } else {
        const size_t from = findCaseless(rest, "language");
        if (from != std::string::npos) {
            const size_t semicolon = rest.find(';', from);
            rest.erase(from,
                       semicolon == std::string::npos ? std::string::npos : semicolon + 1 - from);
        }
    }
    return true;
}

}  // namespace kzslid
