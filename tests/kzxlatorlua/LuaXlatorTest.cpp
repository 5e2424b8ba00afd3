// The Lua translator itself: set-up failures, the script directories it searches, what it does
// with the results of a translator module, and the json1 items of the driver's translator.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "CompiledChunk.h"
#include "DirectoryModes.h"
#include "errors/JsonText.h"
#include "kzxlator/Xlator.h"
#include "kzxlatorlua/LuaXlator.h"
#include "support/OwnedStatus.h"
#include "support/RaisedError.h"
#include "support/RelocationFile.h"
#include "support/ShareDirFile.h"

namespace {

namespace fs = std::filesystem;
using kztest::OwnedStatus;
using kztest::stringMember;

// Deleter that calls the record's own destroy entry with the record itself, so a unique_ptr frees
// each translator through its function table rather than through delete.
struct DestroyXlator {
    void operator()(kzxlator::xlator* record) const { record->destroy(record); }
};
using Xlator = std::unique_ptr<kzxlator::xlator, DestroyXlator>;

// Creates a Lua translator under kSwitchXlatorName from the given registration JSON; a failed
// creation yields null, so the Xlator is empty and err carries the code, which is why tests
// compare with nullptr and then read err.
Xlator make(const std::string& registration, kzerr::Status& err) {
    return Xlator(kzxlatorlua::makeLuaXlator(kzxlatorlua::kSwitchXlatorName,
                                             registration.c_str(), err));
}

// The path is spliced in without escaping, so each path passed must need no JSON escaping. For
// "/a;/b" the result is {"kzxlatorlua_xlator":"testXlator","kzxlatorlua_path":"/a;/b"}, the
// semicolon separating search directories.
std::string testXlatorRegistration(const std::string& path) {
    return R"({"kzxlatorlua_xlator":"testXlator","kzxlatorlua_path":")" + path + R"("})";
}

// Reads the string member `name` from the kzxlatorlua_debug object of the status text, where
// set-up and description failures put items such as debug, name, registrationInfo and resultType.
std::string debugMember(const kzerr::Status& err, const char* name) {
    return stringMember(kzerr::JsonText::findMember(err.text(), "kzxlatorlua_debug"), name);
}

// The status keeps Lua's own message as the "string" member of internal_error; tests search it
// with find because it also holds file names and tracebacks.
std::string luaMessage(const kzerr::Status& err) {
    return stringMember(kzerr::JsonText::findMember(err.text(), "internal_error"), "string");
}

// A null result becomes "(null)", so a missing description compares as a string instead of being
// dereferenced.
std::string text(const kzxlator::AllocatedText& text) {
    return text ? std::string(text.get()) : std::string("(null)");
}

class LuaXlatorTest : public ::testing::Test {
protected:
    // Passes kzxlator::allocateText as the allocator; the returned AllocatedText owns the text and
    // is null when no description was given.
    kzxlator::AllocatedText staticDesc(kzxlator::xlator* record, int32_t code, kzerr::Status& err,
                                       uint32_t langAde = 0) {
        return kzxlator::AllocatedText(
            record->getStaticDesc(record, code, langAde, &kzxlator::allocateText, nullptr, err));
    }
    // Same for getDynamicDesc, where json is the input error object and format defaults to
    // "json1".
    kzxlator::AllocatedText dynamicDesc(kzxlator::xlator* record, const char* json,
                                        kzerr::Status& err, uint32_t langAde = 0,
                                        const char* format = "json1") {
        return kzxlator::AllocatedText(record->getDynamicDesc(
            record, json, langAde, format, &kzxlator::allocateText, nullptr, err));
    }

    // A fresh temporary folder per test; the directories the script-path tests make live inside
    // it.
    kztest::TemporaryFolder share_;
    // Declared after share_ so that, by member initialization order, the folder exists before its
    // path is handed to the share-directory scope.
    const kztest::ShareDirScope shareDir_{share_.path() + "\n"};
};

// An unknown module and text that is not JSON both fail set-up with -52003, and the debug object
// names the translator and repeats the registration verbatim.
TEST_F(LuaXlatorTest, SetUpFailureNamesTheTranslatorAndItsRegistration) {
    const std::string registrations[] = {R"({"kzxlatorlua_xlator":"noSuchModule"})", "not json"};
    for (const std::string& registration : registrations) {
        OwnedStatus err;
        EXPECT_EQ(nullptr, make(registration, err)) << registration;
        EXPECT_EQ(-52003, err.code) << registration;
        EXPECT_EQ("lua setupEnv failed", debugMember(err, "debug"));
        EXPECT_EQ("pqlator_kzSwitch", debugMember(err, "name"));
        EXPECT_EQ(registration, debugMember(err, "registrationInfo"));
    }
    // A separate attempt to inspect Lua's own message, which comes from require not finding the
    // module.
    OwnedStatus err;
    make(R"({"kzxlatorlua_xlator":"noSuchModule"})", err);
    EXPECT_NE(std::string::npos, luaMessage(err).find("module 'noSuchModule' not found"))
        << err.text();

    // A status already holding -5 makes creation return null and keep -5, even with the valid
    // switch registration, so an earlier error is neither overwritten nor passed over.
    OwnedStatus earlier(-5);
    EXPECT_EQ(nullptr, make(kzxlatorlua::kSwitchXlatorRegistrationJson, earlier));
    EXPECT_EQ(-5, earlier.code);
}

TEST_F(LuaXlatorTest, ScriptDirectoriesThatOthersCanChangeAreNotSearched) {
    using fs::perms;
    // Directories of the test's own, each holding the test module.
    const auto withModule = [](const std::string& directory) {
        fs::copy_file(fs::path(KZ_TEST_SCRIPT_DIR) / "testXlator.lua",
                      fs::path(directory) / "testXlator.lua");
        return directory;
    };
    // World-writable with the sticky bit, holding no module itself; only the private directory
    // made below it serves as a search path.
    const std::string sticky =
        kztest::makeDirectory(share_.file("sticky"), perms::all | perms::sticky_bit);
    const std::string open = withModule(kztest::makeDirectory(share_.file("open"), perms::all));
    // Private itself but inside a world-writable directory, and still refused, so the check covers
    // the directories above the script directory too.
    const std::string belowOpen =
        withModule(kztest::makeDirectory(open + "/mine", perms::owner_all));
    // A relative path is refused as well, and one unsafe entry refuses a whole semicolon list even
    // when the other entry merely does not exist.
    const std::string unsafe[] = {open, belowOpen, "relative/scripts", open + ";/no/such/dir"};
    for (const std::string& path : unsafe) {
        OwnedStatus err;
        EXPECT_EQ(nullptr, make(testXlatorRegistration(path), err)) << path;
        EXPECT_EQ("lua setupEnv failed", debugMember(err, "debug")) << path;
    }
    // Below a sticky directory that all can write, nobody else can replace the module.
    const std::string safe[] = {
        withModule(kztest::makeDirectory(sticky + "/mine", perms::owner_all)),
        std::string("/no/such;") + KZ_TEST_SCRIPT_DIR};
    // A directory that does not exist is passed over rather than refused: "/no/such;" followed by
    // the script directory loads from the script directory.
    for (const std::string& path : safe) {
        OwnedStatus err;
        EXPECT_NE(nullptr, make(testXlatorRegistration(path), err)) << path;
        EXPECT_FALSE(err.isError()) << path << err.text();
    }
    const std::string others =
        withModule(kztest::makeDirectory(share_.file("others"), perms::owner_all));
    // Giving a directory to another user needs root, so otherwise only this last check is skipped;
    // the expectations above still count.
    if (!kztest::giveToNobody(others)) {
        GTEST_SKIP() << "only root can give a directory to another user";
    }
    OwnedStatus err;
    // Owned by another user, and refused even though only that owner can write it.
    EXPECT_EQ(nullptr, make(testXlatorRegistration(others), err));
    EXPECT_EQ("lua setupEnv failed", debugMember(err, "debug"));
}

TEST_F(LuaXlatorTest, ScriptFilesThatOthersCanChangeOrThatArePrecompiledAreRefused) {
    using fs::perms;
    const fs::path module = fs::path(KZ_TEST_SCRIPT_DIR) / "testXlator.lua";
    // A private directory whose testXlator.lua is made by `place`.
    const auto privateWith = [&](const std::string& name,
                                 const std::function<void(const fs::path&)>& place) {
        // Each case gets an owner-only directory, so any refusal comes from the file placed in it.
        const std::string directory = kztest::makeDirectory(share_.file(name), perms::owner_all);
        place(fs::path(directory) / "testXlator.lua");
        return directory;
    };
    // Returns a placer that copies the module and then sets its mode; module is captured by
    // reference, which holds because every placer runs while the cases are built.
    const auto copyWithMode = [&](perms mode) {
        return [&module, mode](const fs::path& file) {
            fs::copy_file(module, file);
            fs::permissions(file, mode);
        };
    };
    // Returns a placer that makes testXlator.lua a symbolic link to target.
    const auto linkTo = [](const fs::path& target) {
        return [target](const fs::path& file) { fs::create_symlink(target, file); };
    };
    // Returns a placer that writes raw bytes as the module, readable and writable by the owner
    // only.
    const auto write = [](const std::string& content) {
        return [content](const fs::path& file) {
            std::ofstream(file, std::ios::binary) << content;
            fs::permissions(file, perms::owner_read | perms::owner_write);
        };
    };
    // The module's own text compiled to a Lua binary chunk, so the precompiled case holds the same
    // program as the accepted ones and can be refused only for its form.
    std::ifstream source(module, std::ios::binary);
    const std::string compiled = kztest::compiledChunk(
        std::string(std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>()));
    // A group-writable directory whose module is reached only through a link, so the check has to
    // follow the link to the target's directory.
    const std::string shared =
        kztest::makeDirectory(share_.file("shared"), perms::owner_all | perms::group_all);
    fs::copy_file(module, fs::path(shared) / "testXlator.lua");
    const std::string elsewhere = kztest::makeDirectory(share_.file("elsewhere"), perms::owner_all);
    fs::copy_file(module, fs::path(elsewhere) / "testXlator.lua");

    struct Case {
        const char* what;
        std::string directory;
        const char* refusal;  // null: loaded
    };
    // Group- or others-writable modes are refused while 0644, only readable by others, loads; a
    // link is judged by the directory its target lives in.
    const Case cases[] = {
        {"0666 file", privateWith("open", copyWithMode(perms::owner_read | perms::owner_write |
                                                       perms::group_read | perms::group_write |
                                                       perms::others_read | perms::others_write)),
         "writable by its group or others"},
        {"0620 file", privateWith("group", copyWithMode(perms::owner_read | perms::owner_write |
                                                        perms::group_write)),
         "writable by its group or others"},
        {"link to a file in a group-writable directory",
         privateWith("linked", linkTo(fs::path(shared) / "testXlator.lua")),
         "other users can change its directory"},
        {"link to a file in a private directory",
         privateWith("linkedPrivate", linkTo(fs::path(elsewhere) / "testXlator.lua")), nullptr},
        {"precompiled chunk", privateWith("compiled", write(compiled)),
         "/testXlator.lua': a precompiled chunk; only script text is loaded"},
        {"0644 file", privateWith("mine", copyWithMode(perms::owner_read | perms::owner_write |
                                                       perms::group_read | perms::others_read)),
         nullptr},
    };
    for (const Case& c : cases) {
        OwnedStatus err;
        const Xlator xlator = make(testXlatorRegistration(c.directory), err);
        if (c.refusal == nullptr) {
            EXPECT_NE(nullptr, xlator) << c.what << ": " << err.text();
            continue;
        }
        EXPECT_EQ(nullptr, xlator) << c.what;
        EXPECT_EQ("lua setupEnv failed", debugMember(err, "debug")) << c.what;
        // The message must name the refused file by the case's own directory (for a link, the
        // link's path, not the target's) and give the reason text.
        const std::string message = luaMessage(err);
        EXPECT_NE(std::string::npos, message.find("refused file '" + c.directory)) << message;
        EXPECT_NE(std::string::npos, message.find(c.refusal)) << c.what << ": " << message;
    }
}

// Codes 1 and 2 give a table and a boolean, refused with -52003 and the Lua type as resultType;
// code 4 gives "4" and code 5 the empty string, which counts as a result with code 0.
TEST_F(LuaXlatorTest, ScriptResultsOtherThanTextOrNilAreRefused) {
    OwnedStatus setUp;
    const Xlator xlator = make(testXlatorRegistration(KZ_TEST_SCRIPT_DIR), setUp);
    ASSERT_NE(nullptr, xlator) << setUp.text();
    struct Case {
        int32_t code;
        const char* text;
        const char* resultType;
    };
    const Case cases[] = {{1, nullptr, "table"}, {2, nullptr, "boolean"}, {4, "4", nullptr},
                          {5, "", nullptr}};
    for (const Case& c : cases) {
        OwnedStatus err;
        const kzxlator::AllocatedText result = staticDesc(xlator.get(), c.code, err);
        // A null expected text stands for no result, which text() renders as "(null)".
        EXPECT_EQ(c.text != nullptr ? c.text : "(null)", text(result)) << c.code;
        EXPECT_EQ(c.text != nullptr ? 0 : -52003, err.code) << c.code;
        if (c.resultType != nullptr) {
            EXPECT_EQ("failed to get static desc", debugMember(err, "debug"));
            EXPECT_EQ(c.resultType, debugMember(err, "resultType"));
        }
    }
    OwnedStatus err;
    // The dynamic description from testXlator is refused the same way, with its own debug text.
    EXPECT_EQ("(null)", text(dynamicDesc(xlator.get(), "{}", err)));
    EXPECT_EQ(-52003, err.code);
    EXPECT_EQ("failed to get dynamic desc", debugMember(err, "debug"));
}

// For code 3 the script passes a string to kzpql_unmapErrorCode; Lua's argument error is caught
// and surfaces as -52003 with Lua's message.
TEST_F(LuaXlatorTest, UnmapErrorCodeRaisesAnArgumentErrorForText) {
    OwnedStatus setUp;
    const Xlator xlator = make(testXlatorRegistration(KZ_TEST_SCRIPT_DIR), setUp);
    ASSERT_NE(nullptr, xlator) << setUp.text();
    OwnedStatus err;
    EXPECT_EQ(nullptr, staticDesc(xlator.get(), 3, err));
    EXPECT_EQ(-52003, err.code);
    EXPECT_NE(std::string::npos,
              luaMessage(err).find("bad argument #1 to 'kzpql_unmapErrorCode' (number expected, "
                                   "got string)"))
        << err.text();
}

TEST_F(LuaXlatorTest, ScriptErrorInStaticDescriptionCarriesATraceback) {
    OwnedStatus setUp;
    // Without the errors directory's setting the translator module cannot describe anything.
    const Xlator xlator = make(R"({"kzxlatorlua_xlator":"pqlator"})", setUp);
    ASSERT_NE(nullptr, xlator) << setUp.text();
    OwnedStatus err;
    // Describing -7 raises a script error; the status carries an error_constant and Lua's message
    // with a stack traceback.
    EXPECT_EQ(nullptr, staticDesc(xlator.get(), -7, err));
    EXPECT_EQ(-52003, err.code);
    EXPECT_EQ("kzvolderr_softwareFaultVOLDInternalUseOnly",
              stringMember(err.text(), "error_constant"));
    EXPECT_EQ("failed to get static desc", debugMember(err, "debug"));
    EXPECT_NE(std::string::npos, luaMessage(err).find("\nstack traceback:\n")) << err.text();
    // The traceback names the script and the line.
    const std::string message = luaMessage(err);
    // A traceback line is "\n\t", the chunk name (here the string chunk pqlator.lua), a colon and
    // a line number.
    const std::string scriptLine = "\n\t[string \"pqlator.lua\"]:";
    const size_t at = message.find(scriptLine);
    ASSERT_NE(std::string::npos, at) << err.text();
    // The cast keeps isdigit defined for any byte; if the name ended the message, operator[] at
    // size() yields '\0', which fails the check without reading past the string.
    EXPECT_NE(0, std::isdigit(static_cast<unsigned char>(message[at + scriptLine.size()])))
        << err.text();
}

TEST_F(LuaXlatorTest, FormatOtherThanJson1IsRefusedWithTheScriptsCode) {
    OwnedStatus setUp;
    const Xlator xlator = make(kzxlatorlua::kSwitchXlatorRegistrationJson, setUp);
    ASSERT_NE(nullptr, xlator) << setUp.text();
    OwnedStatus err;
    // Format "xml" fails with -52029, a code taken from the script, so error_constant holds the C
    // expression that read it rather than a constant's name.
    EXPECT_EQ(nullptr, dynamicDesc(xlator.get(), "{}", err, 0, "xml"));
    EXPECT_EQ(-52029, err.code);
    EXPECT_EQ("(int32_t)lua_tointeger(L, -1)", stringMember(err.text(), "error_constant"));
    EXPECT_EQ("failed to get dynamic desc", debugMember(err, "debug"));
}

TEST_F(LuaXlatorTest, DynamicDescriptionRendersOrderedDataAndDebugItems) {
    OwnedStatus setUp;
    const Xlator xlator = make(kzxlatorlua::kSwitchXlatorRegistrationJson, setUp);
    ASSERT_NE(nullptr, xlator) << setUp.text();
    // Every rendering ends with these items: component, file and line as text, and
    // rest_of_input_json with what input is left, here {"code":-7}, without translator_info.
    constexpr char kDebugTail[] =
        R"("debug":[{"type":"usage","key":"Component","value":"kzhx6"},)"
        R"({"type":"usage","key":"File","value":"a.cpp"},)"
        R"({"type":"usage","key":"Line","value":"12"},)"
        R"({"type":"usage","key":"rest_of_input_json","value":"{\"code\":-7}"}]})";
    struct Case {
        const char* name;
        std::string orderedData;
        std::string dynamic;
    };
    // An int32 value becomes eight upper-case hex digits, 1250001 as 0x001312D1 and -1 as
    // 0xFFFFFFFF; numbers and booleans become text, arrays stay arrays, an unknown term keeps its
    // name as key. An enum value type gives the value as text, an unknown one ("x") drops it;
    // elaboration and header carry their term as value, empty passes, comment is dropped.
    const Case cases[] = {
        {"no translator_info", "", "[]"},
        {"attribute without a table",
         R"([{"type":"usage","usage":"kUsageTypeAttributeIdentifier","value":1250001,
              "value_type":"int32_t"},
             {"type":"usage","usage":"kUsageTypeAttributeId","value":[1150000,-1]}])",
         R"([{"type":"usage","key":"Property","value":"0x001312D1"},)"
         R"({"type":"usage","key":"Attribute Id","value":["0x00118C30","0xFFFFFFFF"]}])"},
        {"values as text",
         R"([{"type":"usage","usage":"kUsageTypeChannelName","value":["a","b"]},
             {"type":"usage","usage":"kUsageTypeMaxValue","value":2.5},
             {"type":"usage","usage":"kUsageTypeInvalidValue","value":true},
             {"type":"usage","usage":"kUsageTypePossibleValues","value":[]},
             {"type":"usage","usage":"noSuchTerm","value":"v"}])",
         R"([{"type":"usage","key":"Channel Name","value":["a","b"]},)"
         R"({"type":"usage","key":"Maximum Value","value":"2.5"},)"
         R"({"type":"usage","key":"Invalid Value","value":"true"},)"
         R"({"type":"usage","key":"Possible Values","value":[]},)"
         R"({"type":"usage","key":"noSuchTerm","value":"v"}])"},
        {"value types",
         R"([{"type":"usage","usage":"kUsageTypeTopology","value":3,
              "value_type":{"type":"enum","id":1250001}},
             {"type":"usage","usage":"kUsageTypeTopology","value":3,"value_type":{"type":"x"}}])",
         R"([{"type":"usage","key":"Topology","value":"3"},{"type":"usage","key":"Topology"}])"},
        {"other entries",
         R"([{"type":"elaboration","usage":"sass_kAuxTermConnectionList"},
             {"type":"header","usage":"kUsageTypeTopology"},{"type":"empty"},
             {"type":"comment","comment":"c"}])",
         R"([{"type":"elaboration","value":"Invalid Connection List"},)"
         R"({"type":"header","value":"Topology"},{"type":"empty"}])"},
    };
    for (const Case& c : cases) {
        // translator_info is added only when the case has ordered data, so the first case shows
        // the empty [] rendering.
        std::string json = R"({"code":-7,"component":"kzhx6","file":"a.cpp","line":12)";
        if (!c.orderedData.empty()) {
            json += R"(,"translator_info":{"ordered_data":)" + c.orderedData + "}";
        }
        json += "}";
        OwnedStatus err;
        // The whole text is compared, so member order and separators are part of what is checked.
        EXPECT_EQ(R"({"dynamic":)" + c.dynamic + "," + kDebugTail,
                  text(dynamicDesc(xlator.get(), json.c_str(), err)))
            << c.name;
        EXPECT_FALSE(err.isError()) << c.name << err.text();
    }
}

TEST_F(LuaXlatorTest, TermMissingInTheLanguageFallsBackToEnglish) {
    // The test scripts hold Korean terms with one term only.
    OwnedStatus setUp;
    // pqlator loaded from the test script directory, whose term tables the comment above
    // describes.
    const std::string registration =
        std::string(R"({"kzxlatorlua_xlator":"pqlator","kzxlatorlua_path":")") +
        KZ_TEST_SCRIPT_DIR + R"("})";
    const Xlator xlator = make(registration, setUp);
    ASSERT_NE(nullptr, xlator) << setUp.text();
    constexpr char kJson[] = R"({"translator_info":{"ordered_data":[
        {"type":"usage","usage":"kUsageTypeTopology","value":"a"},
        {"type":"usage","usage":"kUsageTypeChannelName","value":"b"},
        {"type":"usage","usage":"noSuchTerm","value":"c"}]}})";
    constexpr uint32_t kKorean = 4;
    OwnedStatus err;
    const std::string json = text(dynamicDesc(xlator.get(), kJson, err, kKorean));
    // Only the prefix is checked; Topology has a Korean term, Channel Name falls back to English,
    // and noSuchTerm, known in no language, keeps its own name.
    EXPECT_EQ(0u, json.find(R"({"dynamic":[{"type":"usage","key":"토폴로지","value":"a"},)"
                            R"({"type":"usage","key":"Channel Name","value":"b"},)"
                            R"({"type":"usage","key":"noSuchTerm","value":"c"}],)"))
        << json;
    EXPECT_FALSE(err.isError()) << err.text();
}

// Both langAde values have 0 in their low eight bits and differ only above them; 3u << 8 gives a
// description without error, 4u << 8 gives no text and -52003.
TEST_F(LuaXlatorTest, DevelopmentEnvironmentWithoutANameFailsTheDynamicDescription) {
    OwnedStatus setUp;
    const Xlator xlator = make(kzxlatorlua::kSwitchXlatorRegistrationJson, setUp);
    ASSERT_NE(nullptr, xlator) << setUp.text();
    OwnedStatus known;
    EXPECT_NE(nullptr, dynamicDesc(xlator.get(), "{}", known, 3u << 8));
    EXPECT_FALSE(known.isError()) << known.text();
    OwnedStatus unknown;
    EXPECT_EQ(nullptr, dynamicDesc(xlator.get(), "{}", unknown, 4u << 8));
    EXPECT_EQ(-52003, unknown.code);
}

}  // namespace
