// The table without the relocation library (this program runs without it on the loader path).
#include <gtest/gtest.h>

#include <string>

#include "SysqGetters.h"
#include "errors/ErrorLocation.h"
#include "errors/Status.h"
#include "kzsysq/InstallDirs.h"
#include "kzsysq/StdPathTable.h"
#include "kzsysq/SysqWrapper_Linux.h"
#include "support/OwnedStatus.h"

namespace {

using kztest::OwnedStatus;

// Without the relocation library on the loader path, no key is relocated, so each getter must
// return exactly the default listed for it in kGetters.
TEST(SysqDefaults, EveryGetterGivesItsDefault) {
    kzsysq::SysqWrapper_Linux directories;
    for (const sysqtest::GetterCase& test : sysqtest::kGetters) {
        EXPECT_EQ(test.defaultValue, (directories.*test.getter)()) << test.key;
    }
}

// Building the table must leave the status at code 0 with the empty details text "{}"; the table
// instance is still built even though nothing relocates.
TEST(SysqDefaults, TableBuildSucceedsWithoutTheLibrary) {
    OwnedStatus status;
    kzsysq::StdPathTable::instance(status);
    EXPECT_EQ(0, status.code);
    EXPECT_STREQ("{}", status.text());
}

// Only the exact lower-case key matches: a different case, a prefix, a longer key and the empty
// key all give -52008, leave the value empty and add no details.
TEST(SysqDefaults, LookupByKeyIsExact) {
    const struct {
        const char* key;
        int32_t code;
        const char* value;
    } cases[] = {
        {"datarootdir", 0, kzsysq::kInstalledDataRootDir},
        {"DataRootDir", -52008, ""},
        {"datarootdi", -52008, ""},
        {"datarootdirs", -52008, ""},
        {"", -52008, ""},
    };
    // Each case gets a fresh status, so an error from one key cannot carry into the next lookup.
    for (const auto& test : cases) {
        OwnedStatus status;
        std::string value;
        kzsysq::StdPathTable::instance(status).lookup(test.key, value, status);
        EXPECT_EQ(test.code, status.code) << test.key;
        EXPECT_EQ(test.value, value) << test.key;
        EXPECT_STREQ("{}", status.text()) << "no details for " << test.key;
    }
}

// When the status already holds an error, lookup must keep its code -3 and details text and must
// not write the value.
TEST(SysqDefaults, LookupDoesNothingOnAnError) {
    OwnedStatus status;
    status.setError(-3, KZ_ERROR_LOCATION("earlier"));
    const std::string details = status.text();
    std::string value = "untouched";
    kzsysq::StdPathTable::instance(status).lookup("datarootdir", value, status);
    EXPECT_EQ(-3, status.code);
    EXPECT_EQ(details, status.text());
    EXPECT_EQ("untouched", value);
}

}  // namespace
