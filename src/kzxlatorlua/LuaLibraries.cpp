#include "kzxlatorlua/LuaLibraries.h"

#include <lfs.h>

#include "kzxlatorlua/LuaModules.h"
#include "kzxlatorlua/TextChunks.h"

extern "C" int luaopen_cjson(lua_State* L);  // Lua CJSON's header lacks C linkage

// No C++ object with a destructor here: every function may raise a Lua error.
namespace kzxlatorlua {
namespace {

// Enters the module on top of the stack in package.loaded under the name at index 1, so that
// require finds a module whose opener does not publish it (Lua CJSON's does not).
void publish(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
}

int openCjson(lua_State* L) {
    luaopen_cjson(L);
    publish(L);
    return 1;
}

int openLfs(lua_State* L) {
    luaopen_lfs(L);
    publish(L);
    return 1;
}

// The base library, whose loadfile and dofile load script text only.
int openBase(lua_State* L) {
    luaopen_base(L);
    lua_pushcfunction(L, &loadTextFile);
    lua_setglobal(L, "loadfile");
    lua_pushcfunction(L, &doTextFile);
    lua_setglobal(L, "dofile");
    return 1;
}

// The package library, without the search paths that it takes from the environment: scripts
// and native modules come from the library itself, never from a directory named there.
int openPackage(lua_State* L) {
    luaopen_package(L);
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "path");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    return 1;
}

const LuaLibrary kLibraries[] = {
    {"", &openBase},
    {LUA_LOADLIBNAME, &openPackage},
    {LUA_TABLIBNAME, &luaopen_table},
    {LUA_IOLIBNAME, &luaopen_io},
    {LUA_OSLIBNAME, &luaopen_os},
    {LUA_STRLIBNAME, &luaopen_string},
    {LUA_MATHLIBNAME, &luaopen_math},
    {LUA_DBLIBNAME, &luaopen_debug},
    {"lfs", &openLfs},
    {"stdint", &luaopen_stdint},
    {"cjson", &openCjson},
    {"kzxlatorluautils", &luaopen_kzxlatorluautils},
};

}  // namespace

LuaLibraryList luaLibraries() {
    return {kLibraries, sizeof kLibraries / sizeof kLibraries[0]};
}

int openLibrary(lua_State* L) {
    const auto* library = static_cast<const LuaLibrary*>(lua_touserdata(L, 1));
    lua_pushcfunction(L, library->opener);
    lua_pushstring(L, library->name);
    lua_call(L, 1, 0);
    return 0;
}

}  // namespace kzxlatorlua
