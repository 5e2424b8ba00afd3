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

}  // namespace

int preloadScripts(lua_State* L, EmbeddedScriptList list) {
    int result = 0;
    for (size_t i = 0; i < list.count; ++i) {
        const EmbeddedScript& script = list.scripts[i];
        const char* extension = scriptExtension(script.fileName);
        if (extension == nullptr) {
            continue;
        }
        if (luaL_loadbuffer(L, reinterpret_cast<const char*>(script.text), script.size,
                            script.fileName) != 0) {
            std::fprintf(stderr, "ERROR: Failed to load \"%s\": %s\n", script.fileName,
                         lua_tostring(L, -1));
            lua_pop(L, 1);
            result = 1;
            continue;
        }
        lua_pushlstring(L, script.fileName, static_cast<size_t>(extension - script.fileName));
        lua_insert(L, -2);
        lua_settable(L, -3);
    }
    lua_pop(L, 2);
    return result;
}

}  // namespace kzxlatorlua
