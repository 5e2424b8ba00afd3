// Seeding a platform status from a status record and copying the outcome back.
#include <gtest/gtest.h>

#include <string>

#include "errors/JsonText.h"
#include "kzsysq/StatusBridge.h"
#include "kzvold/Memory.h"
#include "support/OwnedStatus.h"

namespace {

using kztest::OwnedStatus;

// An empty status record must seed nothing: the platform code stays 0 and its file stays empty.
TEST(StatusBridge, EmptyRecordSeedsNothing) {
    OwnedStatus status;
    nKZVOLDS100::tStatus platform;
    kzsysq::seedPlatformStatus(status, platform);
    EXPECT_EQ(0, platform.code);
    EXPECT_STREQ("", platform.file);
}

// The component is cut to its first nine characters ("component-long" becomes "component"). The
// file keeps only its last 100 characters: 2 + 120 + 8 = 130 characters, so the first 30 are
// dropped. The line is copied as is.
TEST(StatusBridge, SeedKeepsComponentStartAndFileEnd) {
    const std::string file = "a/" + std::string(120, 'd') + "/end.cpp";
    const kzerr::ErrorLocation location = {file.c_str(), 77, "component-long", "constant"};
    OwnedStatus status;
    status.setError(5, location);
    nKZVOLDS100::tStatus platform;
    kzsysq::seedPlatformStatus(status, platform);
    EXPECT_EQ(5, platform.code);
    EXPECT_STREQ("component", platform.component);
    EXPECT_EQ(file.substr(file.size() - 100), platform.file);
    EXPECT_EQ(77u, platform.line);
}

// The file is 20 + 2 + 97 = 119 characters, escaped to 121 in the details. The last 100 escaped
// characters start inside the four escape characters, so the whole backslash run is dropped and
// only the 97 y remain.
TEST(StatusBridge, SeedSkipsBackslashesAtTheCut) {
    // Escaped in the details, each backslash is two characters; a cut inside them skips them.
    const std::string file = std::string(20, 'x') + "\\\\" + std::string(97, 'y');
    const kzerr::ErrorLocation location = {file.c_str(), 1, "c", "constant"};
    OwnedStatus status;
    status.setError(-4, location);
    nKZVOLDS100::tStatus platform;
    kzsysq::seedPlatformStatus(status, platform);
    EXPECT_EQ(std::string(97, 'y'), platform.file);
}

// A failure the platform call records after seeding replaces the record. The code becomes -52000,
// and the file and line come from the allocator, with the line member reading 329.
TEST(StatusBridge, FailureOnAWarningIsCopiedBack) {
    const kzerr::ErrorLocation location = {"w.cpp", 3, "kzhx6", "warning"};
    OwnedStatus status;
    status.setError(9, location);
    nKZVOLDS100::tStatus platform;
    kzsysq::seedPlatformStatus(status, platform);
    // As a failed array allocation records it.
    platform.set(-52000, "kzhx6", nKZVOLD000::kMemoryFile, nKZVOLD000::kAllocateArrayLine);
    kzsysq::copyBackPlatformStatus(platform, status);
    EXPECT_EQ(-52000, status.code);
    size_t length = 0;
    const char* text = kzerr::JsonText::readString(
        kzerr::JsonText::findMember(status.text(), "file"), "", &length, nullptr);
    EXPECT_EQ(nKZVOLD000::kMemoryFile, std::string(text, length));
    EXPECT_EQ(329, kzerr::JsonText::readInt(kzerr::JsonText::findMember(status.text(), "line"), 0,
                                            nullptr));
}

// Allocating and releasing succeed, so the platform status still holds what was seeded; copying
// back must keep code 9 and the same details text.
TEST(StatusBridge, SuccessfulCallLeavesTheRecordAlone) {
    const kzerr::ErrorLocation location = {"w.cpp", 3, "kzhx6", "warning"};
    OwnedStatus status;
    status.setError(9, location);
    const std::string details = status.text();
    nKZVOLDS100::tStatus platform;
    kzsysq::seedPlatformStatus(status, platform);
    void* block = nKZVOLD000::allocateArrayWithStatus(16, platform);
    ASSERT_NE(nullptr, block);
    nKZVOLD000::releaseArrayWithStatus(block, platform);
    kzsysq::copyBackPlatformStatus(platform, status);
    EXPECT_EQ(9, status.code);
    EXPECT_EQ(details, status.text());
}

}  // namespace
