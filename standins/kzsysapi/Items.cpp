// The items file: read whole at every search, so that every process sees the same items.
#include <cjson/cJSON.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "kzsysapi/Standin.h"
#include "sysapix/WideText.h"

namespace kzsysapistandin {

namespace {

// Null text, such as a missing valuestring, converts as an empty string.
std::wstring wide(const char* text) { return sysapix::utf8ToWideString(text != nullptr ? text : ""); }

bool readValue(const cJSON* entry, Value& value) {
    // Only the entry's first member counts, and its name picks the kind: {"uint32": 7} yields kind
    // kUInt32 and number 7.
    const cJSON* member = entry->child;
    if (member == nullptr || member->string == nullptr) {
        return false;
    }
    const std::string kind = member->string;
    if (kind == "text" && cJSON_IsString(member)) {
        value.kind = Value::Kind::kText;
        value.text = wide(member->valuestring);
    } else if (kind == "guid" && cJSON_IsString(member)) {
        value.kind = Value::Kind::kGuid;
        // The GUID is read from its braced string form; a nonzero answer from GuidFromString
        // rejects the entry.
        return GuidFromString(wide(member->valuestring).c_str(), &value.guid) == 0;
    } else if (kind == "bool") {
        value.kind = Value::Kind::kBool;
        // Anything but JSON true, including a value that is not a boolean, stores 0.
        value.number = cJSON_IsTrue(member) ? 1 : 0;
    } else if ((kind == "uint32" || kind == "int32") && cJSON_IsNumber(member)) {
        value.kind = kind == "uint32" ? Value::Kind::kUInt32 : Value::Kind::kInt32;
        // The double is truncated toward zero, so 7.9 stores 7.
        value.number = static_cast<int64_t>(member->valuedouble);
    } else {
        // Unknown kinds and mismatched JSON types reject the entry, and the caller drops it.
        return false;
    }
    return true;
}

}  // namespace

std::vector<Item> loadItems() {
    std::vector<Item> items;
    const char* path = std::getenv("KZSYSAPI_STANDIN_ITEMS");
    if (path == nullptr) {
        return items;
    }
    // A missing or unreadable file leaves the text empty; cJSON_Parse then yields null, the loop
    // below runs no times, and no items result.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> document(cJSON_Parse(text.str().c_str()),
                                                                  &cJSON_Delete);
    const cJSON* entry = nullptr;
    cJSON_ArrayForEach(entry, document.get()) {
        Item item;
        // The three top-level strings become text values under the name, alias and expert tags.
        const std::pair<const char*, uint32_t> named[] = {
            {"name", kNameTag}, {"alias", kAliasTag}, {"expert", kExpertTag}};
        for (const auto& [key, tag] : named) {
            const cJSON* member = cJSON_GetObjectItemCaseSensitive(entry, key);
            if (cJSON_IsString(member)) {
                item.properties[tag].text = wide(member->valuestring);
            }
        }
        // Only an explicit false makes a plain object; a missing "bag" or any other value keeps
        // the bag.
        item.hasBag = !cJSON_IsFalse(cJSON_GetObjectItemCaseSensitive(entry, "bag"));
        const cJSON* property = nullptr;
        cJSON_ArrayForEach(property, cJSON_GetObjectItemCaseSensitive(entry, "properties")) {
            Value value;
            if (readValue(property, value)) {
                // strtoul with base 0 accepts hex keys such as "0x1000A000" as well as decimal
                // ones. A listed property under the same tag as name, alias or expert replaces
                // that value.
                item.properties[static_cast<uint32_t>(std::strtoul(property->string, nullptr, 0))] =
                    value;
            }
        }
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace kzsysapistandin
