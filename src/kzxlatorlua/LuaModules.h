#pragma once

#include <lua.hpp>

// Native modules opened into the translator's Lua states, each in the usual way of Lua 5.1:
// the opener registers the module's table as a global of that name and in package.loaded, and
// returns it.
namespace kzxlatorlua {

// "kzxlatorluautils": the installation's directories as path variables, the
// status-explanation file search, the language directory names, the check that a script
// directory is private and the loader of private script files (PrivateScript.h). Every failure raises a Lua
// error whose message is the JSON text of the status that describes it.
int luaopen_kzxlatorluautils(lua_State* L);

// "stdint": exact 64-bit integers, u64 (unsigned) and i64 (signed), with arithmetic that wraps
// around, comparison, decimal text and hexstring().
int luaopen_stdint(lua_State* L);

}  // namespace kzxlatorlua
