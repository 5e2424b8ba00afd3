// Preloading scripts: which file names become modules, a script that does not compile, and the
// library's own scripts in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LuaTestState.h"
#include "kzxlatorlua/EmbeddedScripts.h"

namespace {

using kzxlatorlua::EmbeddedScript;

const unsigned char kReturnsOne[] = "return 1";
const unsigned char kBroken[] = "return (";

int openNothing(lua_State* /*L*/) {
    return 0;
}

// The names in package.preload, sorted, and the preloader's result.
std::pair<int, std::string> preload(kztest::LuaTestState& lua, const EmbeddedScript* scripts,
                                    size_t count) {
    lua_State* L = lua.get();
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    const int result = kzxlatorlua::preloadScripts(L, {scripts, count});
    EXPECT_EQ(0, lua_gettop(L));
    return {result, lua.run("local names = {} for name in pairs(package.preload) do "
                            "names[#names + 1] = name end table.sort(names) "
                            "return table.concat(names, ' ')")};
}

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

TEST(PreloaderTest, ScriptThatDoesNotCompileIsLeftOutAndTheRestStored) {
    kztest::LuaTestState lua(&openNothing, "");
    const EmbeddedScript scripts[] = {
        {"broken.lua", kBroken, sizeof kBroken - 1},
        {"fine.lua", kReturnsOne, sizeof kReturnsOne - 1},
    };
    testing::internal::CaptureStderr();
    const auto result = preload(lua, scripts, 2);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::make_pair(1, std::string("fine")), result);
    EXPECT_EQ(0u, printed.rfind("ERROR: Failed to load \"broken.lua\": ", 0)) << printed;
}

TEST(PreloaderTest, LibraryScriptsAllCompileInTheirOrder) {
    const kzxlatorlua::EmbeddedScriptList list = kzxlatorlua::embeddedScripts();
    std::vector<std::string> names;
    for (size_t i = 0; i < list.count; ++i) {
        names.emplace_back(list.scripts[i].fileName);
    }
    EXPECT_EQ((std::vector<std::string>{"json.lua", "util.lua", "commonTerms_eng.lua",
                                        "commonTerms_jpn.lua", "commonTerms_fra.lua",
                                        "commonTerms_deu.lua", "kzpql_defaultAttrTable.lua",
                                        "pqlator.lua", "kzpql_utilities.lua", "kzxlatorlua.lua"}),
              names);
    kztest::LuaTestState lua(&openNothing, "");
    EXPECT_EQ(0, preload(lua, list.scripts, list.count).first);
}

}  // namespace
