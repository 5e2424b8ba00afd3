#include "kzxlator/XlatorErrors.h"

#include "errors/ErrorLocation.h"
#include "errors/InternalError.h"
#include "errors/JsonText.h"
#include "kzvold/StatusCodes.h"

namespace kzxlator {

char* DebugMember::write(char* position, const kzerr::JsonGrowHandler& grow) const {
    switch (kind_) {
        case kSigned:
            return kzerr::JsonText::addInt(position, name_, signed_, grow);
        case kUnsigned:
            return kzerr::JsonText::addUInt(position, name_, unsigned_, grow);
        case kText:
            break;
    }
    return kzerr::JsonText::addString(position, name_, text_ != nullptr ? text_ : "", grow);
}

namespace {

// Sets the code; true when it was taken.
bool setCode(kzerr::Status& err, int64_t code, SourcePlace place) {
    const kzerr::ErrorLocation location = {place.file, place.line, kComponentName,
                                           nKZVOLDS100::statusCodeName(code)};
    return err.setError(static_cast<int32_t>(code), location);
}

void addDebugMembers(char* position, const kzerr::JsonGrowHandler& grow,
                     std::initializer_list<DebugMember> members) {
    if (members.size() == 0) {
        return;
    }
    position = kzerr::JsonText::beginObject(position, "kzxlator_debug", grow);
    for (const DebugMember& member : members) {
        position = member.write(position, grow);
    }
}

}  // namespace

void reportError(kzerr::Status& err, int64_t code, SourcePlace place,
                 std::initializer_list<DebugMember> members) {
    if (setCode(err, code, place) && members.size() != 0) {
        addDebugMembers(err.appendPoint(2), err.growHandler(), members);
    }
}

void reportErrnoError(kzerr::Status& err, int64_t code, SourcePlace place, int error,
                      std::initializer_list<DebugMember> members) {
    if (setCode(err, code, place)) {
        const kzerr::JsonGrowHandler grow = err.growHandler();
        addDebugMembers(kzerr::addErrnoInternalError(err.appendPoint(2), error, grow), grow,
                        members);
    }
}

}  // namespace kzxlator
