#include <cstdint>
#include <limits>
#include <string>

#include "errors/ScopedStatus.h"
#include "kzxlator/ExplanationFiles.h"
#include "kzxlator/Languages.h"
#include "kzxlatorlua/LuaModules.h"
#include "kzxlatorlua/PathVariables.h"
#include "kzxlatorlua/PrivateDirectory.h"
#include "kzxlatorlua/PrivateScript.h"

namespace kzxlatorlua {
namespace {

using kzhtl::err::String;

// Lua 5.1 raises its errors with longjmp, which skips C++ destructors. So every function takes
// its arguments first, then does its work in a helper that leaves one value on the stack, and
// raises an error only after the helper's objects are gone. (Only a shortage of memory while the
// helper pushes its value can still jump past it, and then costs that helper's memory.)
enum class Outcome { kResult, kError };

int finish(lua_State* L, Outcome outcome) {
    return outcome == Outcome::kResult ? 1 : lua_error(L);
}

// Pushes the status's JSON text when it holds an error; else the text, or nil for an empty
// text when emptyIsNil.
Outcome push(lua_State* L, const String& text, const kzerr::Status& status, bool emptyIsNil) {
    if (status.isError()) {
        lua_pushstring(L, status.text());
        return Outcome::kError;
    }
    if (emptyIsNil && text.empty()) {
        lua_pushnil(L);
    } else {
        lua_pushlstring(L, text.c_str(), text.size());
    }
    return Outcome::kResult;
}

int32_t codeArgument(lua_State* L, int index) {
    // 0xBFFA4001 written in a script is a positive number; its low 32 bits are the code.
    return static_cast<int32_t>(static_cast<uint32_t>(luaL_checkinteger(L, index)));
}

uint32_t languageArgument(lua_State* L, int index) {
    const lua_Integer value = luaL_checkinteger(L, index);
    constexpr uint32_t kLargest = std::numeric_limits<uint32_t>::max();
    return value >= 0 && static_cast<uint64_t>(value) <= kLargest ? static_cast<uint32_t>(value)
                                                                   : kLargest;
}

// (lang, text) -> text: multibyte text already is UTF-8 here.
int mbsToUtf8(lua_State* L) {
    luaL_checkstring(L, 2);
    lua_pushvalue(L, 2);
    return 1;
}

Outcome lookedUp(lua_State* L, const char* variable) {
    kzerr::ScopedStatus status;
    String value;
    lookupVariable(variable, value, status);
    return push(L, value, status, false);
}

// (name, variable) -> the variable's directory, or "".
int lookupVariableFunction(lua_State* L) {
    luaL_checkstring(L, 1);
    const char* variable = luaL_checkstring(L, 2);
    return finish(L, lookedUp(L, variable));
}

Outcome expanded(lua_State* L, const char* path) {
    kzerr::ScopedStatus status;
    String text;
    expandPath(path, text, status);
    return push(L, text, status, false);
}

// (name, path) -> the path with its variables replaced.
int expandPathFunction(lua_State* L) {
    luaL_checkstring(L, 1);
    const char* path = luaL_checkstring(L, 2);
    return finish(L, expanded(L, path));
}

Outcome languageDirectory(lua_State* L, uint32_t language) {
    kzerr::ScopedStatus status;
    const char* name = kzxlator::languageName(language, status);
    if (status.isError()) {
        lua_pushstring(L, status.text());
        return Outcome::kError;
    }
    lua_pushstring(L, name);
    return Outcome::kResult;
}

// (languageIndex) -> "English" ... "ChineseS".
int convertLangToDir(lua_State* L) {
    const uint32_t language = languageArgument(L, 1);
    return finish(L, languageDirectory(L, language));
}

Outcome foundInErrorsDirectory(lua_State* L, const char* directory, int32_t code,
                               uint32_t language) {
    kzerr::ScopedStatus status;
    String description;
    kzxlator::findErrorDescription(directory, code, language, description, status);
    return push(L, description, status, true);
}

// (errorsDirectory, code, languageIndex) -> the description, or nil.
int findErrorDescriptionFromErrorsDir(lua_State* L) {
    const char* directory = luaL_checkstring(L, 1);
    const int32_t code = codeArgument(L, 2);
    const uint32_t language = languageArgument(L, 3);
    return finish(L, foundInErrorsDirectory(L, directory, code, language));
}

Outcome foundInDirectory(lua_State* L, const char* directory, int32_t code) {
    kzerr::ScopedStatus status;
    String description;
    kzxlator::scanExplanationDirectory(directory, code, description, status);
    return push(L, description, status, true);
}

// (directory, code) -> the description from that directory's files, or nil. Also registered
// as findErrorDescriptionFromFile, whose argument is a directory too.
int findErrorDescriptionFromDir(lua_State* L) {
    const char* directory = luaL_checkstring(L, 1);
    const int32_t code = codeArgument(L, 2);
    return finish(L, foundInDirectory(L, directory, code));
}

Outcome privateDirectory(lua_State* L, const char* directory) {
    std::string resolved;
    if (isPrivateDirectory(directory, resolved)) {
        lua_pushlstring(L, resolved.c_str(), resolved.size());
    } else {
        lua_pushnil(L);
    }
    return Outcome::kResult;
}

// (directory) -> the directory with its links resolved when only root and this process's user
// can change what it holds, so that scripts found there may be trusted; else nil.
int isPrivateDirectoryFunction(lua_State* L) {
    const char* directory = luaL_checkstring(L, 1);
    return finish(L, privateDirectory(L, directory));
}

const luaL_Reg kFunctions[] = {
    {"mbsToUtf8", &mbsToUtf8},
    {"lookupVariable", &lookupVariableFunction},
    {"expandPath", &expandPathFunction},
    {"convertLangToDir", &convertLangToDir},
    {"findErrorDescriptionFromErrorsDir", &findErrorDescriptionFromErrorsDir},
    {"findErrorDescriptionFromDir", &findErrorDescriptionFromDir},
    {"findErrorDescriptionFromFile", &findErrorDescriptionFromDir},
    {"isPrivateDirectory", &isPrivateDirectoryFunction},
    {"loadPrivateScript", &loadPrivateScript},
    {nullptr, nullptr},
};

}  // namespace

int luaopen_kzxlatorluautils(lua_State* L) {
    luaL_register(L, "kzxlatorluautils", kFunctions);
    return 1;
}

}  // namespace kzxlatorlua
