/*
 * Finds stored device entries whose token or alias cannot be carried as text. An escaped NUL cuts
 * the parsed string, so the raw text is parsed again with each such escape spelt out. Walking both
 * parses in step, any name or alias that differs between them held a NUL. Names and aliases are
 * also checked as UTF-8.
 */
#include "kzjsonconfig/UnservableEntries.h"

#include <cstdio>
#include <cstring>

#include <boost/locale/utf.hpp>

#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonlh/cJSONHolder.h"

namespace kzjsonconfig {

namespace {

constexpr char kNulEscape[] = "\\u0000";

// Whether the backslash at `at` starts an escape (an even number of backslashes before it).
bool startsEscape(const std::string& text, size_t at) {
    size_t before = 0;
    while (before < at && text[at - before - 1] == '\\') {
        ++before;
    }
    return before % 2 == 0;
}

// The text with every escaped NUL turned into the six characters of its escape, so that the
// texts it was in parse whole; empty when it holds none.
std::string withNulEscapesSpelt(const std::string& text) {
    std::string spelt;
    size_t copied = 0;
    for (size_t at = text.find(kNulEscape); at != std::string::npos;
         at = text.find(kNulEscape, at + 1)) {
        if (startsEscape(text, at)) {
            spelt.append(text, copied, at - copied).append("\\");
            copied = at;
        }
    }
    if (copied == 0) {
        return {};
    }
    return spelt.append(text, copied, std::string::npos);
}

const char* aliasOf(const cJSON* entry) {
    return cJSON_GetStringValue(cJSON_GetObjectItem(entry, keys::alias));
}

bool isUtf8Text(const char* text) {
    return text == nullptr || isUtf8(text, std::strlen(text));
}

// Printable: bytes that are not UTF-8 as "\xNN".
std::string readable(const char* text) {
    std::string out;
    const char* const end = text + std::strlen(text);
    // Valid code points are copied whole. Each bad byte becomes four characters (a lone 0xC3 gives
    // `\xC3`), and scanning resumes at the next byte.
    for (const char* at = text; at < end;) {
        const char* next = at;
        if (boost::locale::utf::is_valid_codepoint(
                boost::locale::utf::utf_traits<char>::decode(next, end))) {
            out.append(at, next);
            at = next;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(*at));
        out += escaped;
        ++at;
    }
    return out;
}

}  // namespace

bool isUtf8(const char* text, size_t length) {
    const char* const end = text + length;
    // decode advances text past each code point and returns a marker that is_valid_codepoint
    // rejects for a bad or incomplete sequence; empty input counts as UTF-8.
    while (text < end) {
        if (!boost::locale::utf::is_valid_codepoint(
                boost::locale::utf::utf_traits<char>::decode(text, end))) {
            return false;
        }
    }
    return true;
}

std::vector<UnservableEntry> findUnservableEntries(const std::string& text, const cJSON* devices) {
    // Parsed again with escaped NULs spelt out, a name or alias that held one differs.
    const std::string spelt = withNulEscapesSpelt(text);
    // With no NUL escapes nothing is parsed and speltEntry stays null, so no NUL flags are raised
    // below.
    const kzjsonlh::cJSONHolder speltRoot(spelt.empty() ? nullptr : cJSON_Parse(spelt.c_str()));
    const cJSON* speltDevices = cJSON_GetObjectItem(speltRoot.get(), keys::devices);
    const cJSON* speltEntry = speltDevices != nullptr ? speltDevices->child : nullptr;

    std::vector<UnservableEntry> found;
    size_t index = 0;
    const cJSON* entry = nullptr;
    cJSON_ArrayForEach(entry, devices) {
        const char* alias = aliasOf(entry);
        const char* speltName = speltEntry != nullptr ? speltEntry->string : nullptr;
        const char* speltAlias = speltEntry != nullptr ? aliasOf(speltEntry) : nullptr;
        const bool nulInName = speltName != nullptr && std::strcmp(speltName, entry->string) != 0;
        const bool nulInAlias =
            speltAlias != nullptr && alias != nullptr && std::strcmp(speltAlias, alias) != 0;
        const char* reason = nullptr;
        if (nulInName || !isUtf8Text(entry->string)) {
            reason = nulInName ? "its name holds a NUL character" : "its name is not UTF-8";
        } else if (nulInAlias || !isUtf8Text(alias)) {
            reason = nulInAlias ? "its alias holds a NUL character" : "its alias is not UTF-8";
        }
        if (reason != nullptr) {
            // For a NUL in the name the spelt form is shown, because the normal one stops at the
            // NUL.
            found.push_back({index, readable(nulInName ? speltName : entry->string), reason,
                             nulInName || nulInAlias});
        }
        ++index;
        speltEntry = speltEntry != nullptr ? speltEntry->next : nullptr;
    }
    return found;
}

}  // namespace kzjsonconfig
