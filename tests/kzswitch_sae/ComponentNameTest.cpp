#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kzjsonlh/JsonDocument.h"
#include "kzvold/Kzsdbg.h"
#include "kzvold/tStatus.h"
#include "support/OwnedStatus.h"
#include "support/RaisedError.h"

// The plug-in links the same status, platform and JSON code as the core library; what that code
// writes must name the plug-in.
namespace {

TEST(ComponentNameTest, ErrorsOfTheSharedCodeNameThePlugIn) {
    const kztest::RaisedError error = kztest::raisedBy([] { kzjsonlh::parse("{"); });
    EXPECT_EQ(error.code, -52005);
    EXPECT_EQ(error.component, "kzswitch_sae");
}

// A platform record holds at most 9 characters of a component; the status made from it says
// what the record kept.
TEST(ComponentNameTest, APlatformRecordKeepsTheFirstNineCharacters) {
    nKZVOLDS100::tStatus platform;
    ASSERT_TRUE(KZVOLD_SET_STATUS(platform, nKZVOLDS100::kzvolderr_osFault));
    EXPECT_STREQ(platform.component, "kzswitch_");

    kztest::OwnedStatus status;
    nKZVOLDS100::tStatus::toJson(platform, status);
    const kztest::RaisedError error = kztest::describe(status.code, status.text());
    EXPECT_EQ(error.code, -52008);
    EXPECT_EQ(error.component, "kzswitch_");
}

TEST(ComponentNameTest, DebugLinesShowTheLastTenCharactersOfTheComponent) {
    const nKZVOLD000::KzsdbgLocation location{"main", 7, "\n"};
    nKZVOLD000::KzsdbgLine line;
    ASSERT_TRUE(nKZVOLD000::kzsdbgFormat(line, 0x1000, location, "%s", "message"));
    EXPECT_EQ(std::string(line), "[switch_sae|" + std::string(28, ' ') + "main|0007] message\n");

    const std::string longMessage(600, 'm');
    ASSERT_TRUE(nKZVOLD000::kzsdbgFormat(line, 0x1000, location, "%s", longMessage.c_str()));
    EXPECT_EQ(std::strlen(line), 511u);
    EXPECT_EQ(line[510], '\n');
}

}  // namespace
