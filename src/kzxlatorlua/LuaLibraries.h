#pragma once

#include <cstddef>

#include <lua.hpp>

namespace kzxlatorlua {

// A library that every translator Lua state opens: the opener is called with the name as its
// one argument, as Lua's own libraries expect.
struct LuaLibrary {
    const char* name;
    lua_CFunction opener;
};

struct LuaLibraryList {
    const LuaLibrary* libraries;
    size_t count;
};

// Lua's standard libraries, LuaFileSystem, stdint, Lua CJSON and kzxlatorluautils, in the order
// in which they are opened. After opening, package.path and package.cpath are empty (nothing
// of the environment's search paths is used), loadfile and dofile load script text only, and
// require finds every one of them.
LuaLibraryList luaLibraries();

// For lua_cpcall with a LuaLibrary* as its light userdata: opens that library.
int openLibrary(lua_State* L);

}  // namespace kzxlatorlua
