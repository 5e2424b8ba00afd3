#include "atat/StringRange.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "errors/JsonText.h"

namespace atat {

namespace {

// Appends the usage entry "kUsageTypePossibleValues" whose value is the array of allowed texts.
void addPossibleValues(kzerr::ErrorBuilder& error, const std::vector<std::string>& values) {
    const kzerr::OrderedDataCursor& data = error.data();
    if (!data.valid()) {
        return;
    }
    const kzerr::JsonGrowHandler grow = error.status().growHandler();
    char* position = kzerr::JsonText::beginObject(data.position(), nullptr, grow);
    position = kzerr::JsonText::addString(position, "type", "usage", grow);
    position = kzerr::JsonText::addString(position, "usage", "kUsageTypePossibleValues", grow);
    position = kzerr::JsonText::beginArray(position, "value", grow);
    for (const std::string& value : values) {
        position = kzerr::JsonText::addStdString(position, nullptr, value, grow);
    }
    position = kzerr::JsonText::leaveArray(position);
    position = kzerr::JsonText::addString(position, "value_type", "string", grow);
    kzerr::JsonText::leave(position);
}

}  // namespace

void raiseTextNotAllowed(int32_t errorCode, const std::string& requested,
                         const std::vector<std::string>& allowedValues) {
    kzerr::ErrorBuilder error(errorCode, KZ_ERROR_LOCATION("errorCode"));
    error.data().addUsageString("kUsageTypeRequestedValue", requested);
    addPossibleValues(error, allowedValues);
    error.raise();
}

}  // namespace atat
