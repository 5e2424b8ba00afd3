// The kzxlatorluautils module from a Lua state: path variables over this program's shared-files
// directory (its share.dir is a file of the build tree), the explanation-file search, and the
// status JSON that its errors raise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "DirectoryModes.h"
#include "LuaTestState.h"
#include "errors/JsonText.h"
#include "kzxlatorlua/LuaModules.h"
#include "support/RaisedError.h"
#include "support/RelocationFile.h"
#include "support/ShareDirFile.h"

namespace {

namespace fs = std::filesystem;
using kztest::stringMember;

// The definitions are wrapped in the document root, and missing parent directories are created
// first.
void writeDefinitions(const fs::path& path, const std::string& definitions) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::trunc);
    out << "<?xml version=\"1.0\">\n<kzdocument>\n" << definitions << "</kzdocument>\n";
}

// The code is written as given, so both the hexadecimal and the decimal forms used below can be
// tested.
std::string definition(const std::string& code, const std::string& description) {
    return "<kzerror code=\"" + code + "\">\n" + description + "\n</kzerror>\n";
}

// The member of the "kzxlator_debug" object of a raised status's JSON text.
std::string debugMember(const std::string& json, const char* name) {
    return stringMember(kzerr::JsonText::findMember(json.c_str(), "kzxlator_debug"), name);
}

// Members are built in order: the temporary folder, then the share-directory scope, then the Lua
// state. The module therefore opens with the share directory already set, and the Lua state is
// closed before that scope ends.
class LuaUtilsTest : public ::testing::Test {
protected:
    std::string errors() const { return share_.path() + "/errors"; }

    kztest::TemporaryFolder share_;
    const kztest::ShareDirScope shareDir_{share_.path() + "\n"};
    kztest::LuaTestState lua_{&kzxlatorlua::luaopen_kzxlatorluautils, "kzxlatorluautils"};
};

TEST_F(LuaUtilsTest, ExpandsPathVariables) {
    struct Case {
        const char* path;
        std::string expected;
    };
    // Known variables become directories; an unknown one becomes empty, leaving "/rest".
    // _commonAppDataDir expands to "/var/local/kzroot", so "a/" followed by it gives the double
    // slash.
    const Case cases[] = {
        {"$_kzShared32Dir/errors", share_.path() + "/errors"},
        {"$_kzSharedDir/a/$_commonAppDataDir/b", share_.path() + "/a//var/local/kzroot/b"},
        {"$_noSuchVariable/rest", "/rest"},
        {"/plain/path", "/plain/path"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected,
                  lua_.run(std::string("return kzxlatorluautils.expandPath('x', '") + c.path +
                           "')"))
            << c.path;
    }
}

TEST_F(LuaUtilsTest, VariableWithoutSlashAfterItRaisesInvalidParameter) {
    // $_tempDir ends the path with no slash after it. The raised dllPath shows the earlier
    // variable already expanded and this one left as written.
    const std::string json =
        lua_.error("return kzxlatorluautils.expandPath('x', '$_kzSharedDir/a/$_tempDir')");
    EXPECT_EQ("kzvolderr_invalidParameter", stringMember(json.c_str(), "error_constant"));
    EXPECT_EQ("plugin dll path invalid", debugMember(json, "kzxlatordll"));
    EXPECT_EQ(share_.path() + "/a/$_tempDir", debugMember(json, "dllPath"));
}

TEST_F(LuaUtilsTest, LooksUpVariablesAndLanguageDirectories) {
    struct Case {
        const char* chunk;
        std::string expected;
    };
    // Variable names are case-sensitive, so the lowercase name gives an empty text. mbsToUtf8
    // returns this UTF-8 text unchanged for language 3, and turns the number 12 into "12" even
    // with a nil language.
    const Case cases[] = {
        {"return kzxlatorluautils.lookupVariable('x', '_kzShared32Dir')", share_.path()},
        {"return kzxlatorluautils.lookupVariable('x', '_commonAppDataDir')", "/var/local/kzroot"},
        {"return kzxlatorluautils.lookupVariable('x', '_kzshared32dir')", ""},
        {"return kzxlatorluautils.convertLangToDir(5)", "ChineseS"},
        {"return kzxlatorluautils.mbsToUtf8(3, 'caf\xc3\xa9')", "caf\xc3\xa9"},
        {"return kzxlatorluautils.mbsToUtf8(nil, 12)", "12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, lua_.run(c.chunk)) << c.chunk;
    }
    // 6 is outside the language indexes that convertLangToDir accepts, so it raises
    // invalidParameter. A table given to mbsToUtf8 raises Lua's own "string expected".
    const std::string json = lua_.error("return kzxlatorluautils.convertLangToDir(6)");
    EXPECT_EQ("kzvolderr_invalidParameter", stringMember(json.c_str(), "error_constant"));
    EXPECT_NE(std::string::npos,
              lua_.error("return kzxlatorluautils.mbsToUtf8(0, {})").find("string expected"));
}

TEST_F(LuaUtilsTest, FindsDescriptionsInExplanationFiles) {
    // The French file sits in its language's directory and all.txt at the top. Language 1 finds
    // the French description, while -52006, absent there, is found in all.txt. Language 2 has no
    // directory and reads the top-level file.
    writeDefinitions(errors() + "/French/fr.txt", definition("0xBFFA4001", "session ouverte"));
    writeDefinitions(errors() + "/all.txt",
                     definition("0xBFFA4001", "session open") + definition("-52006", "not found"));
    struct Case {
        std::string chunk;
        const char* expected;
    };
    const std::string dir = "'" + errors() + "'";
    const Case cases[] = {
        {"return kzxlatorluautils.findErrorDescriptionFromErrorsDir(" + dir + ", 0xBFFA4001, 1)",
         "session ouverte"},
        {"return kzxlatorluautils.findErrorDescriptionFromErrorsDir(" + dir + ", -52006, 1)",
         "not found"},
        {"return kzxlatorluautils.findErrorDescriptionFromErrorsDir(" + dir + ", 0xBFFA4001, 2)",
         "session open"},
        {"return kzxlatorluautils.findErrorDescriptionFromDir(" + dir + ", 0xBFFA4001)",
         "session open"},
        {"return kzxlatorluautils.findErrorDescriptionFromFile(" + dir + ", -52006)",
         "not found"},
        {"return kzxlatorluautils.findErrorDescriptionFromDir(" + dir + ", 7)", "nil"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, lua_.run(c.chunk)) << c.chunk;
    }
}

TEST_F(LuaUtilsTest, DirectoryThatCannotBeOpenedRaisesResourceNotFound) {
    const std::string missing = share_.path() + "/missing";
    // Both functions raise the same status, naming the path that failed to open in its debug
    // member.
    for (const char* function : {"findErrorDescriptionFromDir", "findErrorDescriptionFromFile"}) {
        const std::string json = lua_.error(std::string("return kzxlatorluautils.") + function +
                                            "('" + missing + "', 1)");
        EXPECT_EQ("kzvolderr_resourceNotFound", stringMember(json.c_str(), "error_constant"));
        EXPECT_EQ("open dir failed", debugMember(json, "debug"));
        EXPECT_EQ(missing, debugMember(json, "path"));
    }
    // pcall returns false, so the status is raised as an ordinary Lua error that scripts can
    // catch.
    EXPECT_EQ("false", lua_.run("return (pcall(kzxlatorluautils.findErrorDescriptionFromDir, '" +
                                missing + "', 1))"));
}

TEST_F(LuaUtilsTest, PrivateDirectoriesAreThoseOnlyRootAndTheUserCanChange) {
    using fs::perms;
    // Paths without links, as the check gives them back.
    const std::string base = fs::canonical(share_.path()).string();
    const std::string sticky =
        kztest::makeDirectory(base + "/sticky", perms::all | perms::sticky_bit);
    const std::string open = kztest::makeDirectory(base + "/open", perms::all);
    const std::string below = kztest::makeDirectory(sticky + "/mine", perms::owner_all);
    const std::string belowOpen = kztest::makeDirectory(open + "/mine", perms::owner_all);
    fs::create_directory_symlink(below, share_.file("link"));
    std::ofstream(share_.file("file")) << "x";
    struct Case {
        std::string path;
        std::string resolved;  // empty: not private
    };
    // A directory of the user below a sticky, world-writable one is private, but one below a
    // world-writable directory without the sticky bit is not. A trailing slash and a link both
    // resolve to the target. Group-writable, missing, plain-file, relative and empty paths all
    // give nil.
    const Case cases[] = {
        {share_.path(), base},
        {below, below},
        {below + "/", below},
        {share_.file("link"), below},
        {sticky, ""},
        {open, ""},
        {belowOpen, ""},
        {kztest::makeDirectory(share_.file("group"), perms::owner_all | perms::group_write), ""},
        {share_.file("missing"), ""},
        {share_.file("file"), ""},
        {"relative", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.resolved.empty() ? "nil" : c.resolved,
                  lua_.run("return kzxlatorluautils.isPrivateDirectory('" + c.path + "')"))
            << c.path;
    }
    // A directory of another user, or one below such a directory, is not private.
    const std::string others = kztest::makeDirectory(share_.file("others"), perms::owner_all);
    const std::string belowOthers = kztest::makeDirectory(others + "/mine", perms::owner_all);
    // chown to another user needs root, so without root the rest is skipped.
    if (!kztest::giveToNobody(others)) {
        GTEST_SKIP() << "only root can give a directory to another user";
    }
    EXPECT_EQ("nil", lua_.run("return kzxlatorluautils.isPrivateDirectory('" + others + "')"));
    EXPECT_EQ("nil", lua_.run("return kzxlatorluautils.isPrivateDirectory('" + belowOthers + "')"));
}

TEST_F(LuaUtilsTest, IsAGlobalAndALoadedPackage) {
    // The opener must set both the global and the package.loaded entry to the same table.
    EXPECT_EQ("true", lua_.run("return kzxlatorluautils == package.loaded.kzxlatorluautils"));
}

}  // namespace
