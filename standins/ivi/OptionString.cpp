/*
 * Splits an option string at commas, trims each item and applies it to options in order. The first
 * refused item stops the parse and returns its code, and the items before it stay applied.
 */
#include "OptionString.h"

#include "Texts.h"

namespace ivistandin {

namespace {

ViStatus applyItem(const std::string& item, Options& options) {
    // Only the first "=" splits the item, so "DriverSetup=A=B" gives the value "A=B".
    const size_t equals = item.find('=');
    if (equals == std::string::npos) {
        return IVISTANDIN_ERROR_BAD_PARAMETER;
    }
    const std::string name = trimmed(item.substr(0, equals));
    const std::string value = trimmed(item.substr(equals + 1));
    if (equalsIgnoringCase(name, "Simulate")) {
        if (equalsIgnoringCase(value, "True") || value == "1") {
            options.simulate = true;
        } else if (equalsIgnoringCase(value, "False") || value == "0") {
            options.simulate = false;
        } else {
            return IVISTANDIN_ERROR_BAD_PARAMETER;
        }
    } else if (equalsIgnoringCase(name, "DriverSetup")) {
        options.driverSetup = value;
    }
    return VI_SUCCESS;
}

}  // namespace

ViStatus parseOptionString(const std::string& text, Options& options) {
    size_t start = 0;
    // Using <= lets the text after the last comma, even if empty, count as an item; an empty text
    // makes one empty item that is skipped.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        const std::string item = text.substr(start, comma - start);
        if (!trimmed(item).empty()) {
            const ViStatus status = applyItem(item, options);
            if (status != VI_SUCCESS) {
                return status;
            }
        }
        // When no comma is left, comma is the text size, so start passes the size and the loop
        // ends.
        start = comma + 1;
    }
    return VI_SUCCESS;
}

}  // namespace ivistandin
