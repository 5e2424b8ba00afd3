#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "errors/Exception.h"
#include "errors/JsonText.h"

namespace kztest {

// What a test needs to know of a thrown kzerr::Exception.
struct RaisedError {
    bool thrown = false;
    int32_t code = 0;
    std::string errorConstant;
    std::string component;
    std::string translator;
    std::string orderedData;  // JSON text of the "ordered_data" array; empty when absent
    std::string json;
};

// Text of the string member `name` of the object at position, unescaped; empty when absent.
inline std::string stringMember(const char* object, const char* name) {
    const char* value = kzerr::JsonText::findMember(object, name);
    size_t length = 0;
    const char* content = kzerr::JsonText::readString(value, nullptr, &length, nullptr);
    if (content == nullptr) {
        return {};
    }
    std::vector<char> decoded(length + 1);
    return kzerr::JsonText::unescape(content, length, decoded.data()) != nullptr
               ? std::string(decoded.data())
               : std::string();
}

inline RaisedError describe(const kzerr::Exception& exception) {
    RaisedError error;
    error.thrown = true;
    error.code = exception.status().code;
    error.json = exception.status().text();
    const char* json = error.json.c_str();
    error.errorConstant = stringMember(json, "error_constant");
    error.component = stringMember(json, "component");
    error.translator = stringMember(json, "translator");
    const char* info = kzerr::JsonText::findMember(json, "translator_info");
    const char* data =
        info != nullptr ? kzerr::JsonText::findMember(info, "ordered_data") : nullptr;
    const char* end = data != nullptr ? kzerr::JsonText::endOfContainer(data) : nullptr;
    if (end != nullptr) {
        error.orderedData.assign(data, end + 1);
    }
    return error;
}

// The same for a status code and its JSON text (null reads as "{}").
inline RaisedError describe(int32_t code, const char* json) {
    kzerr::Exception holder;
    holder.status().code = code;
    holder.status().setJson(json != nullptr ? json : "{}");
    return describe(holder);
}

// Runs the call and describes the kzerr::Exception it throws; records a failure when it throws
// nothing.
template <typename Call>
RaisedError raisedBy(Call&& call) {
    try {
        call();
    } catch (const kzerr::Exception& exception) {
        return describe(exception);
    }
    ADD_FAILURE() << "no kzerr::Exception was thrown";
    return {};
}

// The ordered-data entry of a comment.
inline std::string commentEntry(const std::string& comment) {
    return R"({"type":"comment","comment":")" + comment + R"("})";
}

// The ordered-data entry of a string usage.
inline std::string stringUsageEntry(const std::string& usage, const std::string& value) {
    return R"({"type":"usage","usage":")" + usage + R"(","value":")" + value +
           R"(","value_type":"string"})";
}

}  // namespace kztest
