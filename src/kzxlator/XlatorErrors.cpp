#include "kzxlator/XlatorErrors.h"

#include "errors/ErrorLocation.h"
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

void reportError(kzerr::Status& err, int64_t code, SourcePlace place,
                 std::initializer_list<DebugMember> members) {
    const kzerr::ErrorLocation location = {place.file, place.line, kComponentName,
                                           nKZVOLDS100::statusCodeName(code)};
    if (!err.setError(static_cast<int32_t>(code), location) || members.size() == 0) {
        return;
    }
    const kzerr::JsonGrowHandler grow = err.growHandler();
    char* position = kzerr::JsonText::beginObject(err.appendPoint(2), "kzxlator_debug", grow);
    for (const DebugMember& member : members) {
        position = member.write(position, grow);
    }
}

}  // namespace kzxlator
