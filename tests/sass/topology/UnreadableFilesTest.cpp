// Topology and relay-name files that cannot be read: the error names the file, and a path that
// is no regular file fails at once instead of waiting for a writer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "TopologyTestSupport.h"
#include "support/RaisedError.h"
#include "support/RelocationFile.h"

namespace sass {
namespace {

namespace fs = std::filesystem;

// How the test replaces the file under test after deleting it: not at all, so the file is missing,
// or by a FIFO, or by an empty directory.
enum class Replacement { kNothing, kFifo, kDirectory };

// One table row: a case name that also names the test instance, the file to spoil, how to replace
// it, and the error code the topology lookup must raise.
struct UnreadableCase {
    const char* name;
    const char* file;  // below the model folder "m"
    Replacement replacement;
    int32_t code;
};

void PrintTo(const UnreadableCase& test, std::ostream* out) {
    *out << test.name;
}

class UnreadableFileTest : public testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableFileTest, FailsNamingTheFile) {
    const UnreadableCase& test = GetParam();
    const kztest::TemporaryFolder folder;
    const fs::path model = fs::path(folder.path()) / "m";
    fs::create_directory(model);
    // Copies the good relay-name and topology fixtures into the model folder, so only the one file
    // the case spoils can make the lookup fail.
    const fs::path good = fs::path(topotest::kFixtures) / "good";
    fs::copy_file(good / "good.shw", model / "m.shw");
    fs::copy_file(good / "Minimal.top", model / "T.top");

    const fs::path unreadable = model / test.file;
    // Removing a path that does not exist is no error, and for kNothing this removal alone makes
    // the case.
    fs::remove(unreadable);
    if (test.replacement == Replacement::kFifo) {
        // ASSERT rather than EXPECT, because without the FIFO the case would test a missing file
        // instead.
        ASSERT_EQ(::mkfifo(unreadable.c_str(), 0600), 0);
    } else if (test.replacement == Replacement::kDirectory) {
        fs::create_directory(unreadable);
    }

    topotest::TopologyChain chain(folder.path());
    const kztest::RaisedError error = kztest::raisedBy([&] { chain.topologyCache.get("m/T"); });
    EXPECT_EQ(error.code, test.code);
    EXPECT_EQ(error.errorConstant, "errorCode");
    // Every case expects the same comment plus the full path of the spoiled file, whichever of the
    // two files it is.
    EXPECT_EQ(error.orderedData,
              "[" + kztest::commentEntry("IniReadFromFile failed.") + "," +
                  kztest::stringUsageEntry("kUsageTypeFilePath", unreadable.string()) + "]");
}

const UnreadableCase kUnreadable[] = {
    {"MissingRelayNames", "m.shw", Replacement::kNothing, -22},
    {"RelayNamesFifo", "m.shw", Replacement::kFifo, -5001},
    {"RelayNamesDirectory", "m.shw", Replacement::kDirectory, -5001},
    {"MissingTopology", "T.top", Replacement::kNothing, -22},
    {"TopologyFifo", "T.top", Replacement::kFifo, -5001},
    {"TopologyDirectory", "T.top", Replacement::kDirectory, -5001},
};

// Instances take their names from the table, so each name must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, UnreadableFileTest, testing::ValuesIn(kUnreadable),
                         [](const testing::TestParamInfo<UnreadableCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace sass
