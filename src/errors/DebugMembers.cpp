/*
 * Turns name and value pairs into a JSON object inside an error's details, and raises an error
 * that carries it. reportWithDebugObject first claims the status with the code and location. It
 * then appends an optional errno "internal_error" member and the debug object at the status's
 * append point. Every write grows the buffer through the status's grow handler.
 */
#include "errors/DebugMembers.h"

#include <limits>
#include <string>

#include "errors/ErrorLocation.h"
#include "errors/InternalError.h"

namespace kzerr {

char* DebugMember::write(char* position, const JsonGrowHandler& grow) const {
    if (isText_) {
        return JsonText::addString(position, name_, text_ != nullptr ? text_ : "", grow);
    }
    // Signed 32-bit values are written as int. For example, -5 is written here, 3000000000 falls
    // through to the unsigned branch, and 5000000000 or -3000000000 end up as decimal text.
    if (number_ >= std::numeric_limits<int32_t>::min() &&
        number_ <= std::numeric_limits<int32_t>::max()) {
        return JsonText::addInt(position, name_, static_cast<int32_t>(number_), grow);
    }
    if (number_ > 0 && number_ <= std::numeric_limits<uint32_t>::max()) {
        return JsonText::addUInt(position, name_, static_cast<uint32_t>(number_), grow);
    }
    return JsonText::addStdString(position, name_, std::to_string(number_), grow);
}

char* addDebugObject(char* position, const JsonGrowHandler& grow, const char* objectName,
                     std::initializer_list<DebugMember> members) {
    if (members.size() == 0) {
        return position;
    }
    position = JsonText::beginObject(position, objectName, grow);
    for (const DebugMember& member : members) {
        position = member.write(position, grow);
    }
    return JsonText::leave(position);
}

bool reportWithDebugObject(Status& status, const DebugReport& report, const int* error,
                           std::initializer_list<DebugMember> members) {
    const ErrorLocation location = {report.place.file, report.place.line, report.component,
                                    report.errorConstant};
    // When the status does not take the code, nothing is appended and the caller sees false.
    if (!status.setError(static_cast<int32_t>(report.code), location)) {
        return false;
    }
    const JsonGrowHandler grow = status.growHandler();
    char* position = status.appendPoint(2);
    if (error != nullptr) {
        position = addErrnoInternalError(position, *error, grow);
    }
    // The position returned by the errno member is where the debug object goes, so the two keep
    // this order in the details.
    addDebugObject(position, grow, report.objectName, members);
    return true;
}

}  // namespace kzerr
