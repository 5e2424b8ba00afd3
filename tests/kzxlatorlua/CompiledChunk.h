#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

namespace kztest {

// The script compiled into a precompiled Lua chunk, as luac or string.dump would write it.
inline std::string compiledChunk(const std::string& source) {
    std::string chunk;
    lua_State* L = luaL_newstate();
    if (luaL_loadbuffer(L, source.data(), source.size(), "=compiled") != 0) {
        ADD_FAILURE() << lua_tostring(L, -1);
    } else {
        const auto append = [](lua_State*, const void* data, size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
            return 0;
        };
        lua_dump(L, append, &chunk);
    }
    lua_close(L);
    return chunk;
}

}  // namespace kztest
