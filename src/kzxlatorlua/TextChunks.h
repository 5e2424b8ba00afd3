#pragma once

#include <cstddef>

#include <lua.hpp>

// Files are loaded as script text only. Lua does not check a precompiled chunk fully, so a
// crafted one can corrupt the process; the only precompiled chunks a translator state runs are
// the embedded scripts, which never come from a file.
namespace kzxlatorlua {

// Why a precompiled file is refused.
inline constexpr char kCompiledChunkRefusal[] = "a precompiled chunk; only script text is loaded";

// True when the chunk is precompiled: Lua's loader takes it for one by its first byte alone.
bool isCompiledChunk(const char* chunk, size_t size);

// loadfile and dofile of the base library, loading script text only: a precompiled file is
// refused with a message that names it ("refused file '<name>': ..."). They replace Lua's own
// in every translator state.
int loadTextFile(lua_State* L);
int doTextFile(lua_State* L);

}  // namespace kzxlatorlua
