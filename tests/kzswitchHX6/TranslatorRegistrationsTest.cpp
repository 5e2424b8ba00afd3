// The translators that the driver registers while it loads: which, in what order, with what
// settings, and a driver status worded through them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kzxlator/DefaultXlator.h"
#include "kzxlator/Registry.h"
#include "kzxlator/TranslateStatus.h"
#include "kzxlatorlua/LuaXlator.h"
#include "support/OwnedStatus.h"
#include "support/RelocationFile.h"
#include "support/ShareDirFile.h"

namespace {

namespace fs = std::filesystem;

TEST(TranslatorRegistrationsTest, ScriptTranslatorThenDefaultWithTheirSettings) {
    const std::vector<const kzxlator::XlatorRegistration*> records = kzxlator::registeredXlators();
    ASSERT_EQ(2u, records.size());

    EXPECT_STREQ("pqlator_kzSwitch", records[0]->name);
    EXPECT_STREQ("{\"kzxlatorlua_xlator\":\"pqlator\",\"kzxlatorlua_settings\":{\"driverName\":"
                 "\"kzSwitch\",\"kzSharedErrorsDir\":\"$_kzShared32Dir/errors\","
                 "\"MIErrorsDir\":\"$_kzShared32Dir/mierrors\"}}",
                 records[0]->registrationJson);
    EXPECT_EQ(&kzxlatorlua::makeLuaXlator, records[0]->factory);

    EXPECT_STREQ("kzxlator_default", records[1]->name);
    EXPECT_STREQ("{}", records[1]->registrationJson);
    EXPECT_EQ(&kzxlator::makeDefaultXlator, records[1]->factory);
}

// The driver's own explanation file words the code, found through the driver name of the
// registration; the details are worded by the message scripts.
TEST(TranslatorRegistrationsTest, DriverStatusIsWordedByTheDriversExplanationFile) {
    const kztest::TemporaryFolder share;
    const kztest::ShareDirScope shareDir(share.path() + "\n");
    const fs::path english = fs::path(share.path()) / "mierrors" / "kzSwitch" / "English";
    fs::create_directories(english);
    std::ofstream(english / "kzSwitch.txt")
        << "<?xml version=\"1.0\">\n<kzdocument>\n<kzerror code=\"0xBFFA401A\">\n"
        << "Reset needed\n</kzerror>\n</kzdocument>\n";

    kztest::OwnedStatus status(static_cast<int32_t>(0xBFFA401Au));
    status.setJson(R"({"translator":"pqlator_kzSwitch","translator_info":{"ordered_data":
        [{"type":"usage","usage":"kUsageTypeTopology","value":"6610/a"}]}})");
    kztest::OwnedStatus err;
    kzhtl::err::String text;
    kzxlator::translateStatus(status, 0, 3, text, err);

    EXPECT_FALSE(err.isError()) << err.text();
    EXPECT_STREQ("Reset needed\n\nTopology: 6610/a", text.c_str());
}

}  // namespace
