/*
 * Reads the JSON details attached to a status, parsing them afresh on each call, and walks the
 * entries of translator_info's ordered_data. Details that are missing or do not parse yield no
 * entries, because cJSON lookups on null return null and iterating over null does nothing.
 */
#include "kzjsonconfig/StatusSummary.h"

#include "kzjsonlh/cJSONHolder.h"

namespace kzjsonconfig {

namespace {

const cJSON* orderedData(const kzjsonlh::cJSONHolder& details) {
    return cJSON_GetObjectItem(cJSON_GetObjectItem(details.get(), "translator_info"),
                               "ordered_data");
}

}  // namespace

bool statusHasComment(const kzerr::Status& status) {
    if (status.json == nullptr) {
        return false;
    }
    const kzjsonlh::cJSONHolder details(cJSON_Parse(status.json));
    const cJSON* entry = nullptr;
    cJSON_ArrayForEach(entry, orderedData(details)) {
        if (cJSON_IsString(cJSON_GetObjectItem(entry, "comment"))) {
            return true;
        }
    }
    return false;
}

std::string statusSummary(const kzerr::Status& status) {
    if (status.json == nullptr) {
        return {};
    }
    const kzjsonlh::cJSONHolder details(cJSON_Parse(status.json));
    const cJSON* entries = orderedData(details);
    std::string text;
    const cJSON* entry = nullptr;
    cJSON_ArrayForEach(entry, entries) {
        // An entry's comment wins over its value. For example, {comment:"bad slot", value:"3"}
        // adds " bad slot", and an entry with neither adds nothing.
        const char* words = cJSON_GetStringValue(cJSON_GetObjectItem(entry, "comment"));
        if (words == nullptr) {
            words = cJSON_GetStringValue(cJSON_GetObjectItem(entry, "value"));
        }
        if (words != nullptr) {
            text += std::string(" ") + words;
        }
    }
    return text;
}

}  // namespace kzjsonconfig
