#pragma once

#include <cstdint>
#include <string>

#include "errors/JsonText.h"
#include "support/RaisedError.h"

namespace atat {

// The ordered-data entry of an unsigned 32-bit usage.
inline std::string uint32UsageEntry(const std::string& usage, uint32_t value) {
    return R"({"type":"usage","usage":")" + usage + R"(","value":)" + std::to_string(value) +
           R"(,"value_type":"uint32_t"})";
}

// The ordered-data entry of a double usage, whose value is written as text.
inline std::string doubleUsageEntry(const std::string& usage, const std::string& text) {
    return R"({"type":"usage","usage":")" + usage + R"(","value":")" + text +
           R"(","value_type":"float"})";
}

// The identifier and, when not empty, channel entries that name an attribute.
inline std::string attributeEntries(uint32_t id, const std::string& channel) {
    std::string entries = uint32UsageEntry("kUsageTypeAttributeIdentifier", id);
    if (!channel.empty()) {
        entries += "," + kztest::stringUsageEntry("kUsageTypeChannelName", channel);
    }
    return entries;
}

// "file" and "line" of the details.
inline std::string fileOf(const kztest::RaisedError& error) {
    return kztest::stringMember(error.json.c_str(), "file");
}
inline int32_t lineOf(const kztest::RaisedError& error) {
    return kzerr::JsonText::readInt(kzerr::JsonText::findMember(error.json.c_str(), "line"), -1,
                                    nullptr);
}

}  // namespace atat
