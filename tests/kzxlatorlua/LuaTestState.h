#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

namespace kztest {

// A Lua state with the standard libraries and one native module, opened as the translator
// opens its libraries: the opener called in protected mode with the module's name.
class LuaTestState {
public:
    LuaTestState(lua_CFunction opener, const char* name) : state_(luaL_newstate()) {
        luaL_openlibs(state_);
        lua_pushcfunction(state_, opener);
        lua_pushstring(state_, name);
        if (lua_pcall(state_, 1, 0, 0) != 0) {
            ADD_FAILURE() << "opening " << name << ": " << lua_tostring(state_, -1);
            lua_pop(state_, 1);
        }
    }
    LuaTestState(const LuaTestState&) = delete;
    LuaTestState& operator=(const LuaTestState&) = delete;
    ~LuaTestState() { lua_close(state_); }

    // The chunk's first result through tostring(), or "error: " and the message of the error
    // it raised.
    std::string run(const std::string& chunk) {
        const std::string wrapped = "return tostring((function() " + chunk + " end)())";
        if (luaL_loadstring(state_, wrapped.c_str()) != 0 || lua_pcall(state_, 0, 1, 0) != 0) {
            const std::string message = "error: " + std::string(lua_tostring(state_, -1));
            lua_pop(state_, 1);
            return message;
        }
        const std::string result = lua_tostring(state_, -1);
        lua_pop(state_, 1);
        return result;
    }

    // The message of the error that the chunk raises; a failure when it raises none.
    std::string error(const std::string& chunk) {
        const std::string result = run(chunk);
        if (result.rfind("error: ", 0) != 0) {
            ADD_FAILURE() << chunk << " raised no error but gave " << result;
            return {};
        }
        return result.substr(7);
    }

    lua_State* get() const { return state_; }

private:
    lua_State* state_;
};

}  // namespace kztest
