// Preloading scripts: which file names become modules, compiling a script only when a require
// asks for it, a script that does not compile, and the library's own scripts in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LuaTestState.h"
#include "kzxlatorlua/EmbeddedScripts.h"

namespace {

using kzxlatorlua::EmbeddedScript;

// With sizeof - 1 the terminating NUL is left out; kBroken is an unfinished expression that cannot
// compile.
const unsigned char kReturnsOne[] = "return 1";
const unsigned char kBroken[] = "return (";

// Library opener that opens nothing, given to LuaTestState with an empty name.
int openNothing(lua_State* /*L*/) {
    return 0;
}

// The names in package.preload, sorted, and the preloader's result.
std::pair<int, std::string> preload(kztest::LuaTestState& lua, const EmbeddedScript* scripts,
                                    size_t count) {
    // Pushes package.preload for preloadScripts to fill; the stack must be empty afterwards.
    lua_State* L = lua.get();
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    const int result = kzxlatorlua::preloadScripts(L, {scripts, count});
    EXPECT_EQ(0, lua_gettop(L));
    // Sorting the keys makes the result independent of table iteration order.
    return {result, lua.run("local names = {} for name in pairs(package.preload) do "
                            "names[#names + 1] = name end table.sort(names) "
                            "return table.concat(names, ' ')")};
}

// Only names ending in lower-case ".lua" after some other character become modules, suffix
// removed: "f.g.lua" becomes "f.g", while "lua", "d.LUA", "b.luac" and "e.lua.bak" are skipped.
// Skipping the broken c.txt keeps the result 0.
TEST(PreloaderTest, StoresScriptsByModuleNameAndSkipsOtherFileNames) {
    kztest::LuaTestState lua(&openNothing, "");
    const EmbeddedScript scripts[] = {
        {"a.lua", kReturnsOne, sizeof kReturnsOne - 1},
        {"b.luac", kReturnsOne, sizeof kReturnsOne - 1},
        {"c.txt", kBroken, sizeof kBroken - 1},  // skipped, so never compiled
        {"d.LUA", kReturnsOne, sizeof kReturnsOne - 1},
        {"e.lua.bak", kReturnsOne, sizeof kReturnsOne - 1},
        {"lua", kReturnsOne, sizeof kReturnsOne - 1},
        {"f.g.lua", kReturnsOne, sizeof kReturnsOne - 1},
    };
    EXPECT_EQ(std::make_pair(0, std::string("a b f.g")),
              preload(lua, scripts, sizeof scripts / sizeof scripts[0]));
    EXPECT_EQ("1", lua.run("return require 'a'"));
}

TEST(PreloaderTest, ScriptIsCompiledOnlyWhenRequiredAndAFailureFailsThatRequireAlone) {
    kztest::LuaTestState lua(&openNothing, "");
    // Bumps a global on each run and returns its arguments.
    const unsigned char counting[] = "loads = (loads or 0) + 1 return ...";
    const EmbeddedScript scripts[] = {
        {"broken.lua", kBroken, sizeof kBroken - 1},
        {"counted.lua", counting, sizeof counting - 1},
    };
    EXPECT_EQ(std::make_pair(0, std::string("broken counted")), preload(lua, scripts, 2));
    // Still nil, so preloading stores loaders without running or compiling any script.
    EXPECT_EQ("nil", lua.run("return tostring(loads)"));
    // The module gets require's argument, and runs once.
    EXPECT_EQ("counted", lua.run("return require 'counted'"));
    // The second require returns the cached module, so loads stays 1.
    EXPECT_EQ("counted 1", lua.run("return require 'counted' .. ' ' .. loads"));

    // The broken script fails only its own require, as an error naming the file, and the same
    // message goes to stderr after "ERROR: "; rfind(prefix, 0) == 0 tests a prefix.
    testing::internal::CaptureStderr();
    const std::string failure = lua.run(
        "local ok, message = pcall(require, 'broken') return tostring(ok) .. ' ' .. message");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, failure.rfind("false Failed to load \"broken.lua\": ", 0)) << failure;
    EXPECT_EQ(0u, printed.rfind("ERROR: Failed to load \"broken.lua\": ", 0)) << printed;
}

TEST(PreloaderTest, LibraryScriptsAllCompileInTheirOrder) {
    const kzxlatorlua::EmbeddedScriptList list = kzxlatorlua::embeddedScripts();
    std::vector<std::string> names;
    kztest::LuaTestState lua(&openNothing, "");
    for (size_t i = 0; i < list.count; ++i) {
        const EmbeddedScript& script = list.scripts[i];
        names.emplace_back(script.fileName);
        lua_State* L = lua.get();
        // Compiled but not run, with the file name as chunk name; on failure the message is on top
        // of the stack.
        EXPECT_EQ(0, luaL_loadbuffer(L, reinterpret_cast<const char*>(script.text), script.size,
                                     script.fileName))
            << script.fileName << ": " << lua_tostring(L, -1);
        // Drops the chunk or message so each script starts from an empty stack.
        lua_settop(L, 0);
    }
    // The order is checked exactly, not only the set of names.
    EXPECT_EQ((std::vector<std::string>{"json.lua", "util.lua", "commonTerms_eng.lua",
                                        "commonTerms_jpn.lua", "commonTerms_fra.lua",
                                        "commonTerms_deu.lua", "kzpql_defaultAttrTable.lua",
                                        "pqlator.lua", "kzpql_utilities.lua", "kzxlatorlua.lua"}),
              names);
}

}  // namespace
