#include "kzslid/DriverErrors.h"

#include <limits>
#include <string>

#include "errors/ErrorLocation.h"
#include "errors/InternalError.h"
#include "errors/JsonText.h"
#include "kzvold/StatusCodes.h"

namespace kzsysq {

char* DebugMember::write(char* position, const kzerr::JsonGrowHandler& grow) const {
    if (isText_) {
        return kzerr::JsonText::addString(position, name_, text_ != nullptr ? text_ : "", grow);
    }
    if (number_ >= std::numeric_limits<int32_t>::min() &&
        number_ <= std::numeric_limits<int32_t>::max()) {
        return kzerr::JsonText::addInt(position, name_, static_cast<int32_t>(number_), grow);
    }
    if (number_ > 0 && number_ <= std::numeric_limits<uint32_t>::max()) {
        return kzerr::JsonText::addUInt(position, name_, static_cast<uint32_t>(number_), grow);
    }
    // The details have no wider number; the decimal text keeps every digit.
    return kzerr::JsonText::addStdString(position, name_, std::to_string(number_), grow);
}

void reportErrnoError(kzerr::Status& status, int64_t code, SourcePlace place, int error,
                      std::initializer_list<DebugMember> members) {
    const kzerr::ErrorLocation location = {place.file, place.line, kDriverComponentName,
                                           nKZVOLDS100::statusCodeName(code)};
    if (!status.setError(static_cast<int32_t>(code), location)) {
        return;
    }
    const kzerr::JsonGrowHandler grow = status.growHandler();
    char* position = kzerr::addErrnoInternalError(status.appendPoint(2), error, grow);
    position = kzerr::JsonText::beginObject(position, "kzsysq_debug", grow);
    for (const DebugMember& member : members) {
        position = member.write(position, grow);
    }
}

}  // namespace kzsysq
