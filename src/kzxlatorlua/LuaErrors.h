#pragma once

#include <initializer_list>

#include "errors/Status.h"
#include "kzxlator/XlatorErrors.h"

namespace kzxlatorlua {

// What Lua reported: the status of a call and the text it left (null when it left none).
struct LuaFailure {
    int status;
    const char* message;
};

// Sets code at place; when it is taken, adds "internal_error" = {"api": "lua", "code", "string"}
// for the failure (none: no member) and the members in order to the object "kzxlatorlua_debug".
void reportLuaError(kzerr::Status& err, int64_t code, const char* errorConstant,
                    kzxlator::SourcePlace place, const LuaFailure* failure,
                    std::initializer_list<kzxlator::DebugMember> members);

}  // namespace kzxlatorlua
