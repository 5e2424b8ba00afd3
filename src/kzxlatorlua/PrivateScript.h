#pragma once

#include <lua.hpp>

namespace kzxlatorlua {

// kzxlatorluautils.loadPrivateScript (path) -> the compiled chunk of the script file, or nil and
// the reason. A script runs with the rights of the program that translates, so it is loaded
// only when no user but root and this process's effective user can change it: the file, with
// its links resolved, must be a regular file that belongs to root or the effective user and
// that its group and others cannot write, in a private directory (isPrivateDirectory), and it
// must hold script text, not a precompiled chunk (TextChunks.h). The file is opened by its
// resolved path and checked through that open file, so a link changed after the check is never
// followed. Raises a Lua error when the file does not compile.
int loadPrivateScript(lua_State* L);

}  // namespace kzxlatorlua
