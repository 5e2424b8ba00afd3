#pragma once

#include <cstddef>

#include <lua.hpp>

namespace kzxlatorlua {

// A message script embedded in the library, as source or as a binary chunk (the library's own
// are compiled when it is built); its module name is its file name without the extension.
struct EmbeddedScript {
    const char* fileName;
    const unsigned char* text;
    size_t size;
};

struct EmbeddedScriptList {
    const EmbeddedScript* scripts;
    size_t count;
};

// The scripts of the library in the order in which they are preloaded.
EmbeddedScriptList embeddedScripts();

// With the package table and package.preload on top of the stack, stores for each script whose
// file name ends in ".lua" or ".luac" a preload function under its module name; other names are
// skipped. The function loads the script, as a chunk named by the file name, only when a
// require first asks for it; a script that does not load is reported on the standard error
// stream and fails that require with "Failed to load "<file name>": <message>". The list must
// outlive the state. Pops both tables and returns 0. Raises a Lua error only when Lua runs out
// of memory.
int preloadScripts(lua_State* L, EmbeddedScriptList list);

}  // namespace kzxlatorlua
