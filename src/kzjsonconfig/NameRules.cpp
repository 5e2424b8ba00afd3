/*
 * Helpers that keep aliases unique. collectStrings gathers the names already taken across the
 * device entries. suffixCandidate gives a starting name, and makeUniqueName counts up that name's
 * trailing digits until it no longer matches a taken name, ignoring case.
 */
#include "kzjsonconfig/NameRules.h"

#include <algorithm>

#include "kzjsonconfig/CaselessText.h"
#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/JsonAccess.h"

namespace kzjsonconfig {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Counts a decimal digit text up by one, keeping its width unless it overflows ("" -> "1",
// "9" -> "10", "019" -> "020").
std::string countUp(std::string digits) {
    // Adds one from the last digit leftwards. A 9 turns to 0 and carries; the first other digit is
    // raised and ends the count. Example: "019" gives 9→0, then 1→2, which makes "020".
    for (auto position = digits.rbegin(); position != digits.rend(); ++position) {
        if (*position != '9') {
            ++*position;
            return digits;
        }
        *position = '0';
    }
    // Reached only when every digit was 9 or there were none, so one leading digit is added: "99"
    // becomes "100" and "" becomes "1".
    return '1' + digits;
}

}  // namespace

std::vector<std::string> collectStrings(const char* key, JSONStorageLocation location,
                                        const ConfigurationData& data) {
    std::vector<std::string> values;
    for (const auto& entry : data.deviceEntries()) {
        const cJSON* section = entry.second->get(location);
        // Each entry's section is checked as an object before its member is looked up by key.
        kzjsonlh::requireObject(section);
        const cJSON* member = cJSON_GetObjectItem(section, key);
        if (member != nullptr) {
            values.push_back(kzjsonlh::getString(member));
        }
    }
    return values;
}

bool containsCaseless(const std::string& name, const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), [&name](const std::string& element) {
        return equalsIgnoringCase(element, name);
    });
}

std::string suffixCandidate(const std::string& alias) {
    // "Dev_12" is returned as it is. "PXI1Slot2" ends in 't' and becomes "PXI1Slot2_1". An
    // all-digit "123" gives npos and becomes "123_1".
    const size_t lastNonDigit = alias.find_last_not_of("0123456789");
    if (lastNonDigit != std::string::npos && alias[lastNonDigit] == '_') {
        return alias;
    }
    return alias + "_1";
}

std::string makeUniqueName(const std::vector<std::string>& names, const std::string& candidate) {
    const CaselessNameSet taken(names);
    if (!taken.contains(candidate)) {
        return candidate;
    }
    // Splits off the trailing digits. For "PXI1Slot2_1" the prefix is "PXI1Slot2_" and the digits
    // are "1", so the first try is "PXI1Slot2_2". For "Dev" the first try is "Dev1".
    size_t prefixLength = candidate.size();
    while (prefixLength > 0 && isDigit(candidate[prefixLength - 1])) {
        --prefixLength;
    }
    const std::string prefix = candidate.substr(0, prefixLength);
    std::string digits = candidate.substr(prefixLength);
    std::string name;
    do {
        digits = countUp(digits);
        name = prefix + digits;
    } while (taken.contains(name));
    return name;
}

}  // namespace kzjsonconfig
