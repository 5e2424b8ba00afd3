/*
 * Records an error raised over Lua in a status record: the code and its place, then optionally an
 * "internal_error" object with what Lua reported, then the "kzxlatorlua_debug" members.
 */
#include "kzxlatorlua/LuaErrors.h"

#include "errors/DebugMembers.h"
#include "errors/ErrorLocation.h"
#include "errors/JsonText.h"

namespace kzxlatorlua {

void reportLuaError(kzerr::Status& err, int64_t code, const char* errorConstant,
                    kzxlator::SourcePlace place, const LuaFailure* failure,
                    std::initializer_list<kzxlator::DebugMember> members) {
    const kzerr::ErrorLocation location = {place.file, place.line, kzxlator::kComponentName,
                                           errorConstant};
    // When the record does not take the code, nothing else is written.
    if (!err.setError(static_cast<int32_t>(code), location)) {
        return;
    }
    const kzerr::JsonGrowHandler grow = err.growHandler();
    char* position = err.appendPoint(2);
    // A failure whose message is null, such as a non-string error object, is recorded with a fixed
    // text instead.
    if (failure != nullptr) {
        char* member = kzerr::JsonText::beginObject(position, "internal_error", grow);
        member = kzerr::JsonText::addString(member, "api", "lua", grow);
        member = kzerr::JsonText::addInt(member, "code", failure->status, grow);
        member = kzerr::JsonText::addString(
            member, "string",
            failure->message != nullptr ? failure->message : "(error object is not a string)",
            grow);
        position = kzerr::JsonText::leave(member);
    }
    kzerr::addDebugObject(position, grow, "kzxlatorlua_debug", members);
}

}  // namespace kzxlatorlua
