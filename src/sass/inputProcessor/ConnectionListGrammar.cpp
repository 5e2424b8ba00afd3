/*
 * Implements the topology-free steps of reading connection lists and paths: trimming the whole
 * text, stripping an item's brackets, splitting on "->", and chaining path hops with checks on
 * continuity and on the two ends. Each step returns new strings and raises a kzerr exception on
 * bad input. Names stay as written, so comparisons between two spellings ignore case.
 */
#include "sass/inputProcessor/ConnectionListGrammar.h"

#include <cstring>

#include "atat/CaseInsensitiveComparison.h"
#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/inputProcessor/InputErrors.h"

namespace sass {

std::string trimInput(const char* text, int32_t errorCode) {
    std::string trimmed = text != nullptr ? trimWhiteSpace(text) : std::string();
    if (trimmed.empty()) {
        // Whatever errorCode is, the refusal carries the connection-list elaboration.
        kzerr::ErrorBuilder error(errorCode, KZ_ERROR_LOCATION("errorCode"));
        error.data().addElaboration(kAuxTermConnectionList);
        error.raise();
    }
    return trimmed;
}

StrippedItem stripBrackets(const std::string& item) {
    if (item.empty() || item.front() != '[') {
        return {item, false};
    }
    // The item starts with '[' here. A lone "[" fails too, and the comment shows the last
    // character found.
    if (item.size() < 2 || item.back() != ']') {
        const std::string comment =
            std::string("ChannelAPIInputProcessor:: Brackets mismatch, expected ']' but found: ") +
            item.back();
        kzerr::ErrorBuilder error(seas_constants::ERR_INVALID_CONNECTION_LIST,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_INVALID_CONNECTION_LIST"));
        error.data().addComment(comment.c_str()).addElaboration(kAuxTermMissingBracket);
        error.raise();
    }
    // Drops the first and last characters, so "[a->b]" gives "a->b".
    return {item.substr(1, item.size() - 2), true};
}

std::vector<std::string> splitChannels(const std::string& text, int32_t errorCode) {
    const size_t separatorLength = std::strlen(kChannelSeparator);
    std::vector<std::string> names;
    size_t begin = 0;
    // Each separator ends one name, and begin then skips the two characters of "->". "a->b->c"
    // gives "a" and "b" here, and "c" is added after the loop.
    for (size_t separator = text.find(kChannelSeparator); separator != std::string::npos;
         separator = text.find(kChannelSeparator, begin)) {
        names.push_back(text.substr(begin, separator - begin));
        begin = separator + separatorLength;
    }
    if (names.empty()) {
        const std::string comment =
            "ChannelAPIInputProcessor:: No valid Channel separator -> found in input: " + text;
        kzerr::ErrorBuilder error(errorCode, KZ_ERROR_LOCATION("errorCode"));
        error.data().addComment(comment.c_str()).addElaboration(kAuxTermConnectionList);
        error.raise();
    }
    // The text after the last separator is always the final name, even when it is empty.
    names.push_back(text.substr(begin));
    return names;
}

void checkConnectionEnds(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty()) {
        kzerr::ErrorBuilder error(seas_constants::ERR_INVALID_CONNECTION_LIST,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_INVALID_CONNECTION_LIST"));
        error.data();
        error.raise();
    }
    // Ignores case, so "Ch0" and "ch0" count as one name.
    if (atat::CaseInsensitiveComparison::equal(first, second)) {
        kzerr::ErrorBuilder error(
            seas_constants::ERR_CANNOT_CONNECT_TO_ITSELF,
            KZ_ERROR_LOCATION("seas_constants::ERR_CANNOT_CONNECT_TO_ITSELF"));
        error.data().addUsageString("kUsageTypeChannelName", first);
        error.raise();
    }
}

std::vector<std::string> joinPathHops(const std::vector<std::string>& hops) {
    std::vector<std::string> chain;
    for (const std::string& hop : hops) {
        std::vector<std::string> names =
            splitChannels(hop, seas_constants::ERR_INVALID_SWITCH_PATH);
        // A hop holds exactly one pair.
        if (names.size() > 2) {
            kzerr::ErrorBuilder error(seas_constants::ERR_INVALID_SWITCH_PATH,
                                      KZ_ERROR_LOCATION("seas_constants::ERR_INVALID_SWITCH_PATH"));
            error.data().addElaboration(kAuxTermConnectionList);
            error.raise();
        }
        if (chain.empty()) {
            // The first hop's ends are checked, and its two names start the chain.
            checkConnectionEnds(names[0], names[1]);
            chain = std::move(names);
            continue;
        }
        // Continuity compares the names as written, so "b " does not continue "b".
        if (!atat::CaseInsensitiveComparison::equal(names[0], chain.back())) {
            kzerr::ErrorBuilder error(seas_constants::ERR_DISCONTINUOUS_PATH,
                                      KZ_ERROR_LOCATION("seas_constants::ERR_DISCONTINUOUS_PATH"));
            error.data().addElaboration(kAuxTermConnectionList);
            error.raise();
        }
        // Each new end is compared with the chain's first name. Hops "a->b" and "b->a" give ends a
        // and a, which are refused as a connection to itself.
        checkConnectionEnds(chain.front(), names[1]);
        chain.push_back(std::move(names[1]));
    }
    return chain;
}

}  // namespace sass
