/*
 * Reads the driver's DriverSetup text. extractDriverSetupText cuts that part out of an option
 * string. The constructor trims the text, registers the three tags with a generic parser, parses
 * it, and reads each tag into the object. Every step uses a throwing status, so any failure leaves
 * the constructor by exception.
 */
#include "kzswitchHX6/SwitchDriverSetupParser.h"

#include <algorithm>
#include <locale>
#include <vector>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "errors/Exception.h"
#include "kzhtl/err/Allocator.h"
#include "kzslid/DriverSetupParser.h"
#include "kzswitchHX6/DriverComponent.h"
#include "kzxlator/Languages.h"

namespace kzswitchhx6 {
namespace {

constexpr int32_t kErrInvalidValue = static_cast<int32_t>(0xBFFA0010u);

// White space of the process's global locale removed from the end, then from the start.
std::string trimLocaleSpace(const char* text) {
    const std::locale locale;
    const auto isSpace = [&locale](char c) { return std::isspace(c, locale); };
    std::string result(text);
    // Searching from the back, base() of the first non-space character is one past the last
    // character kept, so only trailing white space is erased.
    result.erase(std::find_if_not(result.rbegin(), result.rend(), isSpace).base(), result.end());
    result.erase(result.begin(), std::find_if_not(result.begin(), result.end(), isSpace));
    return result;
}

// The value of a tag; empty when the text gave it none.
std::string readTag(kzslid::DriverSetupParser& parser, const char* tag) {
    kzerr::ThrowingStatus status;
    bool present = false;
    // The first call, with no buffer, asks for the size. The second call fills a zero-initialised
    // buffer one byte larger, so the text stays terminated even when needed bytes are written.
    const int32_t needed = parser.getString(tag, nullptr, 0, &present, status);
    std::vector<char> buffer(static_cast<size_t>(needed) + 1, '\0');
    parser.getString(tag, buffer.data(), needed, &present, status);
    return present ? std::string(buffer.data()) : std::string();
}

int32_t languageIndex(const std::string& code) {
    if (code.empty()) {
        // An absent or empty language tag gives index 0.
        return 0;
    }
    const uint32_t index = kzxlator::languageIndexFromName(code.c_str(), kzxlator::kTwoLetterName);
    // A code the translator does not know raises an invalid-value error, with the offending code
    // attached as a usage string.
    if (index == kzxlator::kNoLanguage) {
        kzerr::ErrorBuilder error(kErrInvalidValue,
                                  kzerr::ErrorLocation{__FILE__, __LINE__, kDriverComponent,
                                                       "seas_constants::ERR_INVALID_VALUE"});
        error.data().addUsageString("kUsageTypeInvalidString", code);
        error.raise();
    }
    return static_cast<int32_t>(index);
}

}  // namespace

std::string extractDriverSetupText(const char* optionString) {
    if (optionString == nullptr) {
        return std::string();
    }
    kzerr::ThrowingStatus status;
    kzhtl::err::String part;
    kzslid::DriverSetupParser().extractDriverSetup(optionString, part, status);
    return std::string(part.c_str(), part.size());
}

SwitchDriverSetupParser::SwitchDriverSetupParser(const char* driverSetupText) {
    if (driverSetupText == nullptr) {
        return;
    }
    const std::string text = trimLocaleSpace(driverSetupText);
    kzslid::DriverSetupParser parser;
    {
        kzerr::ThrowingStatus status;
        parser.addTag("topology", status);
        parser.addTag("resourcetype", status);
        parser.addTag("language", status);
    }
    {
        kzerr::ThrowingStatus status;
        parser.parse(text.c_str(), status);
    }
    topology_ = readTag(parser, "topology");
    resourceType_ = readTag(parser, "resourcetype");
    language_ = languageIndex(readTag(parser, "language"));
}

}  // namespace kzswitchhx6
