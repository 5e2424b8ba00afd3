// The libraries of a translator's Lua state: their order, and that the translator's set-up has
// opened every one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kzxlator/Xlator.h"
#include "kzxlatorlua/LuaLibraries.h"
#include "kzxlatorlua/LuaXlator.h"
#include "support/OwnedStatus.h"

namespace {

// As opened, the base library being the one without a name.
const std::vector<std::string> kLibraries = {
    "", "package", "table", "io", "os", "string", "math", "debug", "lfs", "stdint", "cjson",
    "kzxlatorluautils"};

TEST(LuaLibrariesTest, OpensTheTwelveLibrariesInOrder) {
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
    const auto destroy = [](kzxlator::xlator* record) { record->destroy(record); };
    const std::unique_ptr<kzxlator::xlator, decltype(destroy)> xlator(
        kzxlatorlua::makeLuaXlator(kzxlatorlua::kSwitchXlatorName, registration.c_str(), err),
        destroy);
    ASSERT_NE(nullptr, xlator) << err.text();
    // The test module gives the names in package.loaded for code 6.
    const kzxlator::AllocatedText loaded(xlator->getStaticDesc(
        xlator.get(), 6, 0, &kzxlator::allocateText, nullptr, err));
    ASSERT_NE(nullptr, loaded) << err.text();
    std::istringstream words(loaded.get());
    const std::vector<std::string> names{std::istream_iterator<std::string>(words),
                                         std::istream_iterator<std::string>()};
    for (const std::string& library : kLibraries) {
        const std::string name = library.empty() ? "_G" : library;
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), name)) << name;
    }
}

}  // namespace
