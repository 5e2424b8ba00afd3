#pragma once

#include <cstdint>
#include <string>

namespace kzswitchhx6 {

// The DriverSetup part of an IVI option string: the whole string when it holds no "=", else
// the text after "DriverSetup=" up to the next ","; "" when there is none or for NULL.
// Throws kzerr::Exception when the parser fails.
std::string extractDriverSetupText(const char* optionString);

// The driver's DriverSetup tags "topology", "resourcetype" and "language" read from a bare
// DriverSetup text (not a whole option string). NULL gives the empty result. Throws
// kzerr::Exception for a malformed text, a tag other than the three, or a language code that
// is none of "en", "fr", "de", "jp", "ko", "ch".
class SwitchDriverSetupParser {
public:
    explicit SwitchDriverSetupParser(const char* driverSetupText);

    // The requested topology; empty when the text names none.
    const std::string& topology() const { return topology_; }
    // Message-language index 0 to 5; English when the text names none.
    int32_t language() const { return language_; }

private:
    std::string topology_;
    // Accepted so that option strings carrying it work; nothing in the driver reads it.
    [[maybe_unused]] std::string resourceType_;
    int32_t language_ = 0;
};

}  // namespace kzswitchhx6
