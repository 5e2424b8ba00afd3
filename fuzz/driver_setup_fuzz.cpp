// Fuzz harness of the DriverSetup parser and the driver's DriverSetup options. The input, cut at
// its first NUL as a caller's C string would be, is taken as an option string and as a
// DriverSetup text: extraction, the language entry in both forms, strict and lenient parses with
// every getter, and the driver's reading of its three tags. Refusals are status codes or
// kzerr::Exception; anything else thrown, and any broken promise, aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "errors/Exception.h"
#include "errors/ScopedStatus.h"
#include "kzslid/DriverSetupParser.h"
#include "kzswitchHX6/SwitchDriverSetupParser.h"

namespace {

constexpr int32_t kBadOptionValue = static_cast<int32_t>(0xBFFA004Cu);
constexpr int32_t kSoftwareFault = -52003;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A getter fails only by refusing the value or the tag.
void requireRefusalOrSuccess(const kzerr::Status& status) {
    require(status.code == 0 || status.code == kBadOptionValue || status.code == kSoftwareFault);
}

void checkLanguageSplit(const char* optionString) {
    kzslid::DriverSetupParser parser;
    kzerr::ScopedStatus status;
    kzhtl::err::String language;
    kzhtl::err::String rest;
    parser.getLanguageAndDriverSetup(optionString, language, &rest, status);
    require(status.code == 0);
    kzhtl::err::String languageOnly;
    parser.getLanguageAndDriverSetup(optionString, languageOnly, nullptr, status);
    require(std::strcmp(language.c_str(), languageOnly.c_str()) == 0);

    // Heap blocks of exactly the promised sizes, so that a write past them is caught.
    const std::unique_ptr<char[]> languageBuffer(new char[16]);
    const std::unique_ptr<char[]> restBuffer(new char[512]);
    parser.getLanguageAndDriverSetup(optionString, languageBuffer.get(), restBuffer.get(), status);
    require(status.code == 0);
    require(std::string(language.c_str()).substr(0, 15) == languageBuffer.get());
    require(std::string(rest.c_str()).substr(0, 511) == restBuffer.get());
}

void checkGetters(kzslid::DriverSetupParser& parser, const char* tag) {
    kzerr::ScopedStatus status;
    bool present = false;
    const int32_t needed = parser.getString(tag, nullptr, 0, &present, status);
    requireRefusalOrSuccess(status);
    require(needed == 0 || present);
    if (needed > 0) {
        std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(needed)]);
        require(parser.getString(tag, buffer.get(), needed, &present, status) == needed - 1);
        require(std::strlen(buffer.get()) == static_cast<size_t>(needed - 1));
        require(parser.getString(tag, buffer.get(), needed - 1, &present, status) == needed);
    }
    status.reset();
    int64_t int64Value = 0;
    parser.getInt64(tag, &int64Value, &present, status);
    requireRefusalOrSuccess(status);
    status.reset();
    uint64_t uint64Value = 0;
    parser.getUInt64(tag, &uint64Value, &present, status);
    requireRefusalOrSuccess(status);
    status.reset();
    int32_t int32Value = 0;
    parser.getInt32(tag, &int32Value, &present, status);
    requireRefusalOrSuccess(status);
    status.reset();
    uint32_t uint32Value = 0;
    parser.getUInt32(tag, &uint32Value, &present, status);
    requireRefusalOrSuccess(status);
    status.reset();
    bool boolValue = false;
    parser.getBool(tag, &boolValue, &present, status);
    requireRefusalOrSuccess(status);
    status.reset();
    int32_t behavior = -1;
    parser.getAutoCloseBehavior(tag, &behavior, &present, status);
    requireRefusalOrSuccess(status);
    require(behavior >= 0 && behavior <= 2);
    status.reset();
    behavior = -1;
    parser.getCoexistenceBehavior(tag, &behavior, &present, status);
    requireRefusalOrSuccess(status);
    require(behavior == 0 || behavior == 1);
}

void checkParse(const char* text, bool strict) {
    static const char* const kTags[] = {"topology", "resourcetype", "language", "v"};
    kzslid::DriverSetupParser parser;
    kzerr::ScopedStatus status;
    for (const char* tag : kTags) {
        parser.addTag(tag, status);
    }
    require(status.code == 0);
    parser.parse(text, strict, status);
    requireRefusalOrSuccess(status);
    for (const char* tag : kTags) {
        checkGetters(parser, tag);
    }
    checkGetters(parser, text);  // an unregistered tag, or one a lenient parse added
}

void checkDriverOptions(const char* text) {
    try {
        const std::string part = kzswitchhx6::extractDriverSetupText(text);
        const kzswitchhx6::SwitchDriverSetupParser options(part.c_str());
        require(options.language() >= 0 && options.language() <= 5);
    } catch (const kzerr::Exception&) {
        // A refusal: the normal answer to a malformed text.
    }
    try {
        const kzswitchhx6::SwitchDriverSetupParser options(text);
        require(options.language() >= 0 && options.language() <= 5);
    } catch (const kzerr::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const char* text = input.c_str();
    checkLanguageSplit(text);
    checkParse(text, true);
    checkParse(text, false);
    checkDriverOptions(text);
    return 0;
}
