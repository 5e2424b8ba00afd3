// The libraries of a translator's Lua state: their order, that the translator's set-up has
// opened every one of them, and that the files they load are script text only.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CompiledChunk.h"
#include "kzxlator/Xlator.h"
#include "kzxlatorlua/LuaLibraries.h"
#include "kzxlatorlua/LuaXlator.h"
#include "support/OwnedStatus.h"
#include "support/RelocationFile.h"

namespace {

// As opened, the base library being the one without a name.
const std::vector<std::string> kLibraries = {
    "", "package", "table", "io", "os", "string", "math", "debug", "lfs", "stdint", "cjson",
    "kzxlatorluautils"};

TEST(LuaLibrariesTest, OpensTheTwelveLibrariesInOrder) {
    // luaLibraries() gives a count and an array. The names are compared as an ordered list, so a
    // reordering fails just as a missing library does.
    const kzxlatorlua::LuaLibraryList list = kzxlatorlua::luaLibraries();
    std::vector<std::string> names;
    for (size_t i = 0; i < list.count; ++i) {
        names.emplace_back(list.libraries[i].name);
    }
    EXPECT_EQ(kLibraries, names);
}

TEST(LuaLibrariesTest, TranslatorSetUpLoadsEveryLibrary) {
    kztest::OwnedStatus err;
    const std::string registration =
        std::string(R"({"kzxlatorlua_xlator":"testXlator","kzxlatorlua_path":")") +
        KZ_TEST_SCRIPT_DIR + R"("})";
    // The record is destroyed through its own destroy function. Holding it in unique_ptr also
    // destroys it when an ASSERT below returns early.
    const auto destroy = [](kzxlator::xlator* record) { record->destroy(record); };
    const std::unique_ptr<kzxlator::xlator, decltype(destroy)> xlator(
        kzxlatorlua::makeLuaXlator(kzxlatorlua::kSwitchXlatorName, registration.c_str(), err),
        destroy);
    ASSERT_NE(nullptr, xlator) << err.text();
    // The test module gives the names in package.loaded for code 6.
    const kzxlator::AllocatedText loaded(xlator->getStaticDesc(
        xlator.get(), 6, 0, &kzxlator::allocateText, nullptr, err));
    ASSERT_NE(nullptr, loaded) << err.text();
    // The names are split on whitespace, and each library is searched for rather than matched by
    // position. The base library is listed as "_G" in package.loaded.
    std::istringstream words(loaded.get());
    const std::vector<std::string> names{std::istream_iterator<std::string>(words),
                                         std::istream_iterator<std::string>()};
    for (const std::string& library : kLibraries) {
        const std::string name = library.empty() ? "_G" : library;
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), name)) << name;
    }
}

TEST(LuaLibrariesTest, LoadfileAndDofileLoadScriptTextOnly) {
    lua_State* L = luaL_newstate();
    const kzxlatorlua::LuaLibraryList list = kzxlatorlua::luaLibraries();
    for (size_t i = 0; i < list.count; ++i) {
        // The libraries are opened the translator's way: openLibrary in protected mode with the
        // library record as its argument. The const_cast is needed because lua_cpcall takes a
        // plain void pointer.
        ASSERT_EQ(0, lua_cpcall(L, &kzxlatorlua::openLibrary,
                                const_cast<kzxlatorlua::LuaLibrary*>(&list.libraries[i])));
    }
    kztest::TemporaryFolder folder;
    const auto file = [&folder](const char* name, const std::string& content) {
        const std::string path = folder.file(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    };
    const std::string script = "return 7";
    const std::string compiled = kztest::compiledChunk(script);
    // The compiled chunk must start with the signature byte, or the ".luac" cases would not really
    // test a binary chunk.
    ASSERT_EQ(LUA_SIGNATURE[0], compiled.at(0));

    struct Case {
        std::string path;
        const char* result;  // the chunk's result, or the start of the message after the path
    };
    // A leading "#!" line is skipped, so the script text after it still loads while a compiled
    // chunk after it is still refused. The missing file gives the operating system's open error
    // instead.
    const Case cases[] = {
        {file("text.lua", script), "7"},
        {file("hash.lua", "#!/usr/bin/lua\n" + script), "7"},
        {file("compiled.luac", compiled), "': a precompiled chunk; only script text is loaded"},
        {file("hashCompiled.luac", "#!/usr/bin/lua\n" + compiled),
         "': a precompiled chunk; only script text is loaded"},
        {folder.file("missing.lua"), ": No such file or directory"},
    };
    // The chunk gets the path as its vararg and the two results are joined by a space. A missing
    // second result becomes empty through luaL_optstring, so a successful load reads "7 ".
    const auto run = [L](const std::string& chunk, const std::string& path) {
        lua_settop(L, 0);
        if (luaL_loadstring(L, chunk.c_str()) != 0) {
            return std::string("does not compile: ") + lua_tostring(L, -1);
        }
        lua_pushstring(L, path.c_str());
        if (lua_pcall(L, 1, 2, 0) != 0) {
            return std::string("raised: ") + lua_tostring(L, -1);
        }
        return std::string(luaL_optstring(L, 1, "nil")) + " " + luaL_optstring(L, 2, "");
    };
    for (const Case& c : cases) {
        const bool loads = std::string(c.result) == "7";
        // Results that start with a quote are refusals, formatted as "refused file '<path>': ...";
        // the others are open failures, "cannot open <path>: ...".
        const std::string message = std::string(c.result).rfind("'", 0) == 0
                                        ? "refused file '" + c.path + c.result
                                        : "cannot open " + c.path + c.result;
        // loadfile reports a failure as nil plus a message; dofile raises the same message as an
        // error, which run reports with "raised: ".
        EXPECT_EQ(loads ? "7 " : "nil " + message,
                  run("local chunk, message = loadfile(...) "
                      "return chunk and tostring(chunk()) or 'nil', message",
                      c.path))
            << c.path;
        EXPECT_EQ(loads ? "7 " : "raised: " + message, run("return (dofile(...)), nil", c.path))
            << c.path;
    }
    lua_close(L);
}

}  // namespace
