#include "kzjsonconfig/ConfigurationText.h"

#include <string>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzjsonlh/JsonErrors.h"

namespace kzjsonconfig {

namespace {

// The depth of brackets and braces at `end`, strings skipped; `inString` tells whether `end`
// lies inside a string.
size_t nestingAt(const std::string& text, size_t end, bool& inString) {
    size_t depth = 0;
    inString = false;
    for (size_t at = 0; at < end && at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            if (c == '\\') {
                ++at;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return depth;
}

// "line L, column C (byte B)", counted from 1 (columns in bytes).
std::string placeOf(const std::string& text, size_t offset) {
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t at = 0; at < offset && at < text.size(); ++at) {
        if (text[at] == '\n') {
            ++line;
            lineStart = at + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1) +
           " (byte " + std::to_string(offset + 1) + ")";
}

[[noreturn]] void raiseInvalidText(const std::string& comment) {
    kzerr::ErrorBuilder error(kzjsonlh::kInvalidJsonCode,
                              KZ_ERROR_LOCATION(kzjsonlh::kInvalidJsonConstant));
    error.data().addComment(comment.c_str());
    error.raise();
}

}  // namespace

cJSON* parseConfigurationText(const std::string& text) {
    // JSON holds no raw NUL, and the parser would take one for the end of a text.
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        raiseInvalidText("The file is not JSON: it holds a NUL byte at " + placeOf(text, nul) +
                         ".");
    }
    // The length takes the terminator in, which the check for anything after the value reads.
    const char* end = nullptr;
    cJSON* document = cJSON_ParseWithLengthOpts(text.c_str(), text.size() + 1, &end, true);
    if (document != nullptr) {
        return document;
    }
    const size_t offset = end != nullptr ? static_cast<size_t>(end - text.c_str()) : 0;
    bool inString = false;
    std::string cause;
    if (nestingAt(text, offset, inString) >= CJSON_NESTING_LIMIT) {
        cause = "The file is not readable JSON: it nests deeper than " +
                std::to_string(CJSON_NESTING_LIMIT) + " levels, at ";
    } else if (nestingAt(text, text.size(), inString) > 0 || inString ||
               text.find_first_not_of(" \t\r\n") == std::string::npos) {
        cause =
            "The file is not JSON: it ends before its value is complete; the parse stopped "
            "at ";
    } else {
        cause = "The file is not JSON: a parse error at ";
    }
    raiseInvalidText(cause + placeOf(text, offset) + ".");
}

void nameConfigurationFile(kzerr::Status& status, const char* comment, const std::string& path) {
    kzerr::OrderedDataCursor data =
        kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status);
    if (comment != nullptr) {
        data.addComment(comment);
    }
    data.addUsageString("kUsageTypeFilePath", path);
}

}  // namespace kzjsonconfig
