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

namespace {

// Bounds of the DriverSetup part in a trimmed option string; false when there is none.
bool locateDriverSetup(const std::string& text, size_t& start, size_t& end) {
    if (text.find('=') == std::string::npos) {
        start = 0;  // a bare DriverSetup text
        end = text.size();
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
    start = equals + 1;
    end = std::min(text.find(',', start), text.size());
    return true;
}

// Position of the first entry of `setup` whose tag is "Language" followed by ":", and that
// colon; npos when there is none. Only text that starts an entry is a tag, so the word inside
// a value or inside another tag ("NoLanguage", "Languages") is passed over.
size_t findLanguageEntry(const std::string& setup, size_t& colon) {
    const size_t length = std::strlen("language");
    size_t entry = 0;
    while (entry < setup.size()) {
        entry = setup.find_first_not_of(kSetupBlanks, entry);
        if (entry == std::string::npos) {
            break;
        }
        if (lowered(setup.substr(entry, length)) == "language") {
            colon = setup.find_first_not_of(kSetupBlanks, entry + length);
            if (colon != std::string::npos && setup[colon] == ':') {
                return entry;
            }
        }
        const size_t semicolon = setup.find(';', entry);
        if (semicolon == std::string::npos) {
            break;
        }
        entry = semicolon + 1;
    }
    return std::string::npos;
}

}  // namespace

bool findDriverSetup(const std::string& optionString, std::string& out) {
    const std::string text = trimSetupText(optionString);
    size_t start = 0;
    size_t end = 0;
    if (text.empty() || !locateDriverSetup(text, start, end)) {
        return false;
    }
    out = text.substr(start, end - start);
    return true;
}

bool splitLanguage(const std::string& optionString, std::string& language, std::string& rest) {
    const std::string text = trimSetupText(optionString);
    size_t start = 0;
    size_t partEnd = 0;
    if (text.empty() || !locateDriverSetup(text, start, partEnd)) {
        return false;
    }
    const std::string part = text.substr(start, partEnd - start);
    const size_t first = part.find_first_not_of(kSetupBlanks);
    if (first == std::string::npos) {
        return false;
    }
    const std::string setup = trimSetupText(part);
    const size_t offset = start + first;  // of the trimmed part in the option string
    size_t colon = 0;
    const size_t begin = findLanguageEntry(setup, colon);
    if (begin == std::string::npos || colon + 1 == setup.size()) {
        return false;
    }
    const size_t end = setup.find(';', colon + 1);
    const size_t valueEnd = end == std::string::npos ? setup.size() : end;
    language = trimSetupText(setup.substr(colon + 1, valueEnd - colon - 1));

    rest = text;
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
        // The entry with its ";"; what follows the DriverSetup part stays.
        const size_t entryEnd = end == std::string::npos ? setup.size() : end + 1;
        rest.erase(offset + begin, entryEnd - begin);
    }
    return true;
}

}  // namespace kzslid
