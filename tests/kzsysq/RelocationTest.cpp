// The table with the stand-in relocation library. Each ctest entry names one table in
// KZ_RELOCATIONS_FILE and runs the suite for it; the table is built once, at the start, by
// several threads at the same time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "SysqGetters.h"
#include "errors/Exception.h"
#include "kzsysq/StdPathTable.h"
#include "kzsysq/SysqWrapper_Linux.h"
#include "support/RelocationFile.h"

namespace {

// The status code that every getter and lookup must report when the table build fails.
constexpr int32_t kResourceNotFound = -52006;

// Where the stand-in logged the keys it was asked for while the table was built.
std::string gCallLog;  // NOLINT: set once by the environment

// A path that cannot be opened gives an empty vector, because the first getline on the failed
// stream already stops the loop.
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class ConcurrentFirstUse : public ::testing::Environment {
public:
    void SetUp() override {
        // The folder is a member of the environment, so the log file outlives SetUp and the tests
        // can still read it.
        gCallLog = folder_.file("calls.log");
        ::setenv("KZ_RELOCATIONS_LOG", gCallLog.c_str(), 1);
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i) {
            // A failed build throws from the getter; it is swallowed here because the BuildFails
            // tests check that failure themselves.
            threads.emplace_back([] {
                try {
                    kzsysq::SysqWrapper_Linux().datarootdir();
                } catch (const kzerr::Exception&) {
                    // the scenarios whose table fails check that themselves
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        ::unsetenv("KZ_RELOCATIONS_LOG");
    }

private:
    kztest::TemporaryFolder folder_;
};

// Looks for the library name in this process's memory map, so it tells whether the relocation
// library is still loaded.
bool relocationLibraryMapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("libkzrelocations") != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(Relocated, OnlyTheRelocatedKeyChanges) {
    kzsysq::SysqWrapper_Linux directories;
    for (const sysqtest::GetterCase& test : sysqtest::kGetters) {
        const std::string expected =
            std::string(test.key) == "datarootdir" ? "/opt/x/share" : test.defaultValue;
        EXPECT_EQ(expected, (directories.*test.getter)()) << test.key;
    }
}

// Despite eight threads, the log must hold each key exactly once in kGetters order, which shows
// the table was built a single time.
TEST(Relocated, EveryKeyAskedOnceInTableOrder) {
    std::vector<std::string> keys;
    for (const sysqtest::GetterCase& test : sysqtest::kGetters) {
        keys.push_back(test.key);
    }
    EXPECT_EQ(keys, readLines(gCallLog));
}

// The library must be unloaded after the build. A relocation file written later is ignored because
// the table is kept, and the log still holds 19 lines, one per kGetters entry.
TEST(Relocated, TableIsKeptAndLibraryUnloadedAfterTheBuild) {
    EXPECT_FALSE(relocationLibraryMapped());
    const kztest::TemporaryFolder folder;
    kztest::writeRelocationFile(folder.file("moved"), {{"datarootdir", 1, "/elsewhere"},
                                                       {"sysconfdir", 1, "/elsewhere/etc"}});
    const kztest::RelocationFileScope scope(folder.file("moved"));
    kzsysq::SysqWrapper_Linux directories;
    EXPECT_EQ("/opt/x/share", directories.datarootdir());
    EXPECT_EQ("/etc", directories.sysconfdir());
    EXPECT_EQ(sysqtest::kGetters[0].key, readLines(gCallLog).front());
    EXPECT_EQ(19u, readLines(gCallLog).size());
}

TEST(DefaultsKept, AnswersOfZeroKeepEveryDefault) {
    kzsysq::SysqWrapper_Linux directories;
    for (const sysqtest::GetterCase& test : sysqtest::kGetters) {
        EXPECT_EQ(test.defaultValue, (directories.*test.getter)()) << test.key;
    }
    EXPECT_EQ(19u, readLines(gCallLog).size());
}

// A failed build is reported again on every call: each getter must throw an exception whose status
// code is -52006.
TEST(BuildFails, EveryGetterThrowsTheBuildFailure) {
    kzsysq::SysqWrapper_Linux directories;
    for (const sysqtest::GetterCase& test : sysqtest::kGetters) {
        try {
            (directories.*test.getter)();
            ADD_FAILURE() << test.key << " did not throw";
        } catch (const kzerr::Exception& error) {
            EXPECT_EQ(kResourceNotFound, error.status().code) << test.key;
        }
    }
}

// Both rounds must get the same build status while the value stays untouched. The plain Status is
// released by hand at the end of each round.
TEST(BuildFails, EveryCallerReceivesTheBuildStatus) {
    for (int call = 0; call < 2; ++call) {
        kzerr::Status status;
        std::string value = "untouched";
        kzsysq::StdPathTable::instance(status).lookup("datarootdir", value, status);
        EXPECT_EQ(kResourceNotFound, status.code);
        EXPECT_EQ("untouched", value);
        status.release();
    }
}

}  // namespace

// Google Test takes ownership of the environment passed to AddGlobalTestEnvironment, so the new
// object is not deleted here.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ConcurrentFirstUse);
    return RUN_ALL_TESTS();
}
