#include <cstdio>
#include <cstring>

#include "kzxlatorlua/EmbeddedScripts.h"

// No C++ object with a destructor here: loading and storing may raise Lua errors.
namespace kzxlatorlua {
namespace {

// Where the extension starts (after the last '.') when it is "lua" or "luac"; else null.
const char* scriptExtension(const char* fileName) {
    const char* dot = std::strrchr(fileName, '.');
    if (dot == nullptr) {
        return nullptr;
    }
    return std::strcmp(dot + 1, "lua") == 0 || std::strcmp(dot + 1, "luac") == 0 ? dot : nullptr;
}

// The preload function of one script (its upvalue): loads the script when a require first asks
// for it and runs it with require's arguments. A translation needs few of the scripts, and
// loading all of them into every fresh state would cost most of its time.
int loadEmbeddedScript(lua_State* L) {
    const auto* script = static_cast<const EmbeddedScript*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(script->text), script->size,
                        script->fileName) != 0) {
        std::fprintf(stderr, "ERROR: Failed to load \"%s\": %s\n", script->fileName,
                     lua_tostring(L, -1));
        return luaL_error(L, "Failed to load \"%s\": %s", script->fileName, lua_tostring(L, -1));
    }
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

}  // namespace

int preloadScripts(lua_State* L, EmbeddedScriptList list) {
    for (size_t i = 0; i < list.count; ++i) {
        const EmbeddedScript& script = list.scripts[i];
        const char* extension = scriptExtension(script.fileName);
        if (extension == nullptr) {
            continue;
        }
        lua_pushlstring(L, script.fileName, static_cast<size_t>(extension - script.fileName));
        lua_pushlightuserdata(L, const_cast<EmbeddedScript*>(&script));
        lua_pushcclosure(L, &loadEmbeddedScript, 1);
        lua_settable(L, -3);
    }
    lua_pop(L, 2);
    return 0;
}

}  // namespace kzxlatorlua
