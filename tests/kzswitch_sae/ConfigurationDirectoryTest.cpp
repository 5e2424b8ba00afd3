/*
 * Checks that the configuration directory is var/lib/kz-switch/kzswitch under KZ_RELOCATION_ROOT,
 * that looking it up creates nothing, and that the support helper then creates it.
 */
#include "kzswitch_sae/ConfigurationDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/ConfigurationDirectory.h"

namespace {

namespace fs = std::filesystem;

TEST(ConfigurationDirectoryTest, ItLiesBelowTheSharedStateDirectoryAndIsNotMadeByTheLookup) {
    const fs::path expected = fs::path(KZ_RELOCATION_ROOT) / "var/lib/kz-switch/kzswitch";

    EXPECT_EQ(kzswitch_sae::getConfigurationDirectory(), expected.string());
    EXPECT_FALSE(fs::exists(expected));

    EXPECT_EQ(kztest::makeConfigurationDirectory(), expected.string());
    EXPECT_TRUE(fs::is_directory(expected));
}

}  // namespace
