/*
 * Tests of transactions run by several processes on one configuration file. Each parent test
 * spawns copies of this program, each running a ConfigurationChild test, with the file path and a
 * role passed through the environment. The children loop over transactions that add or change
 * entries and commit. After they exit, the parent checks their exit codes and the file: every
 * committed entry is there, numbered aliases are distinct, both processes' changes landed, and
 * only one process got a colliding alias. Two tests also remove or replace the lock file while the
 * children run.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "errors/Exception.h"
#include "kzjsonconfig/Configuration.h"
#include "kzjsonconfig/ConfigurationErrors.h"
#include "kzjsonconfig/ConfigurationFixture.h"
#include "kzjsonconfig/LockableFile.h"
#include "kzjsonconfig/MemoryDeviceIterator.h"
#include "kzjsonconfig/SimpleAliasFactory.h"
#include "kzjsonconfig/SimplePolicy.h"
#include "kzjsonconfig/SimpleRenamer.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/cJSONHolder.h"
#include "support/Processes.h"

// Two processes run transactions on one file at once: each is this test program again, running
// one of the ConfigurationChild tests with the file and its role in the environment.
namespace {

using kzjsonconfig::Configuration;
using kzjsonconfig::kPersistentStorage;

// The environment variables through which a parent passes the file path and the child's role. A
// normal test run sets neither, so the child tests skip.
constexpr char kFileVariable[] = "KZJSONCONFIG_TEST_FILE";
constexpr char kRoleVariable[] = "KZJSONCONFIG_TEST_ROLE";
// Fifty transactions per child, so two children leave 100 entries and numbered aliases up to
// Switch100.
constexpr int kRounds = 50;
constexpr int kShortRounds = 12;
// The exit code of a child that lost the alias race. It differs from 0 and from a failed test, so
// the parent can tell the outcomes apart.
constexpr int kAliasCollisionExit = 3;

// One transaction with no reported device; the body may change the data and commit.
template <typename Body>
void transact(kzjsonconfig::LockableFile& file, Body body) {
    // No device is reported and no providers are given, so the transaction holds only what the
    // file and the body put there.
    kztest::MemoryDeviceIterator noDevice;
    Configuration configuration(&file, &noDevice, nullptr, nullptr);
    body(configuration);
}

// Removes the file on even passes and puts a new one in its place on odd ones.
void removeOrReplace(const std::string& path, int pass) {
    // Even passes unlink the path. Odd passes write an empty file beside it and rename it over the
    // path, so the name then points at a different file.
    if (pass % 2 == 0) {
        ::unlink(path.c_str());
    } else {
        kztest::writeFile(path + ".new", "");
        ::rename((path + ".new").c_str(), path.c_str());
    }
}

// Builds a simulated entry with alias, simulated true and debug configuration 1, runs the policy's
// add check against the current data, adds the entry and commits. An exception from the check
// leaves the data without the entry. AddsDev1UnderThePolicy catches such an exception when it is
// an alias collision.
void addSimulated(Configuration& configuration, const std::string& token,
                  const std::string& alias) {
    kzjsonlh::cJSONHolder persisted(kzjsonlh::createObject());
    cJSON_AddStringToObject(persisted.get(), "alias", alias.c_str());
    cJSON_AddBoolToObject(persisted.get(), "simulated", 1);
    cJSON_AddNumberToObject(persisted.get(), "debug_session_configuration", 1);
    kzjsonlh::cJSONHolder volatileSection(kzjsonlh::createObject());
    cJSON_AddBoolToObject(volatileSection.get(), "is_present", 1);
    kzjsonconfig::SimplePolicy(1).checkCanAdd(token.c_str(), persisted.get(), volatileSection.get(),
                                              configuration.data());
    configuration.data().addDeviceEntry(token.c_str(), persisted.release(),
                                        volatileSection.release());
    configuration.commit();
}

class ConfigurationChild : public ::testing::Test {
protected:
    // Without both variables the test skips in SetUp, so its body never runs in an ordinary test
    // run.
    void SetUp() override {
        const char* path = std::getenv(kFileVariable);
        const char* role = std::getenv(kRoleVariable);
        if (path == nullptr || role == nullptr) {
            GTEST_SKIP() << "runs only as the child of a two-process test";
        }
        path_ = path;
        role_ = role;
    }
    std::string path_;
    std::string role_;
};

// The alias number is taken from the data of the same transaction that adds the entry. Tokens
// carry the role, so the two children never share a token.
TEST_F(ConfigurationChild, AddsNumberedEntries) {
    kzjsonconfig::LockableFile file(path_.c_str(), true);
    kzjsonconfig::SimpleAliasFactory aliases("Switch");
    for (int round = 0; round < kRounds; ++round) {
        transact(file, [&](Configuration& configuration) {
            addSimulated(configuration, role_ + std::to_string(round),
                         aliases.createNumberedAlias(configuration.data()));
        });
    }
}

// The rename child renames X's alias every round, and the other child sets Y's debug configuration
// to round + 10. After 50 rounds each, the parent expects Renamed49 and 59.
TEST_F(ConfigurationChild, RenamesOrSetsTheDebugConfiguration) {
    kzjsonconfig::LockableFile file(path_.c_str(), true);
    for (int round = 0; round < kRounds; ++round) {
        transact(file, [&](Configuration& configuration) {
            if (role_ == "rename") {
                kzjsonconfig::SimpleRenamer(&configuration.data())
                    .rename("X", ("Renamed" + std::to_string(round)).c_str(), false);
            } else {
                const uint32_t value = static_cast<uint32_t>(round) + 10;
                cJSON* section = configuration.data().getDeviceEntry("Y")->get(kPersistentStorage);
                cJSON_ReplaceItemInObject(section, "debug_session_configuration",
                                          cJSON_CreateNumber(value));
            }
            configuration.commit();
        });
    }
}

// Both children add an entry aliased Dev1 under their own role. On a collision, the child flushes
// stdio and exits at once with its own code, which bypasses the normal test exit, and the parent
// receives that code. Any other error is rethrown and fails the test.
TEST_F(ConfigurationChild, AddsDev1UnderThePolicy) {
    kzjsonconfig::LockableFile file(path_.c_str(), true);
    try {
        transact(file,
                 [&](Configuration& configuration) { addSimulated(configuration, role_, "Dev1"); });
    } catch (const kzerr::Exception& error) {
        if (error.status().code == kzpql::kErrorAliasCollision) {
            std::fflush(nullptr);
            std::_Exit(kAliasCollisionExit);
        }
        throw;
    }
}

// "kept" runs every round on one open file; "fresh" opens the file, and so its lock file, anew
// for each round.
TEST_F(ConfigurationChild, AddsEntriesOnOneOrOnFreshFiles) {
    // kept opens the file once. fresh replaces the file every round, which destroys the previous
    // one.
    std::unique_ptr<kzjsonconfig::LockableFile> file;
    for (int round = 0; round < kRounds; ++round) {
        if (!file || role_ == "fresh") {
            file = std::make_unique<kzjsonconfig::LockableFile>(path_.c_str(), true);
        }
        transact(*file, [&](Configuration& configuration) {
            const std::string token = role_ + std::to_string(round);
            addSimulated(configuration, token, token);
        });
    }
}

// A few rounds, each its own transaction, while the lock file comes and goes.
TEST_F(ConfigurationChild, AddsAFewEntries) {
    // Twelve rounds, each its own transaction, with tokens role-round.
    kzjsonconfig::LockableFile file(path_.c_str(), true);
    for (int round = 0; round < kShortRounds; ++round) {
        transact(file, [&](Configuration& configuration) {
            const std::string token = role_ + "-" + std::to_string(round);
            addSimulated(configuration, token, token);
        });
    }
}

class ConfigurationProcessesTest : public ::testing::Test {
protected:
    // Runs the child test in two processes with the roles given; their exit codes.
    std::multiset<int> runBoth(const char* test, const char* firstRole, const char* secondRole) {
        // Both children get the same file and a role each. A pid of 0 counts as a failed spawn.
        // The exit codes go into a multiset, so which child finished first does not matter.
        const std::string file = std::string(kFileVariable) + "=" + path;
        const pid_t first =
            kztest::spawnSelf(test, {file, std::string(kRoleVariable) + "=" + firstRole});
        const pid_t second =
            kztest::spawnSelf(test, {file, std::string(kRoleVariable) + "=" + secondRole});
        EXPECT_NE(first, 0);
        EXPECT_NE(second, 0);
        return {kztest::waitForExit(first), kztest::waitForExit(second)};
    }

    // The file as a document, by a fresh transaction.
    kzjsonlh::cJSONHolder load() {
        const std::string text = kztest::readFile(path);
        return kzjsonlh::cJSONHolder(kzjsonlh::parse(text));
    }

    kztest::TemporaryFolder folder;
    // Declared after the folder, which must exist first.
    std::string path = folder.file("kzswitch.config");
};

// Someone removes the lock file, or puts another file in its place, between the transactions
// of two processes (while this process holds the lock, so never inside one): both still
// exclude each other, and no entry is lost.
TEST_F(ConfigurationProcessesTest, ALockFileRemovedOrReplacedBetweenRoundsLosesNoEntry) {
    // The parent creates the file and holds the lock itself while it changes the lock file, so its
    // meddling falls only between the children's transactions.
    kztest::writeFile(path, "");
    kzjsonconfig::LockableFile file(path.c_str(), false);
    const std::string lockPath = path + ".lock";
    const std::string test = "ConfigurationChild.AddsEntriesOnOneOrOnFreshFiles";
    const std::string setting = std::string(kFileVariable) + "=" + path;
    const pid_t children[] = {
        kztest::spawnSelf(test, {setting, std::string(kRoleVariable) + "=kept"}),
        kztest::spawnSelf(test, {setting, std::string(kRoleVariable) + "=fresh"})};
    ASSERT_NE(children[0], 0);
    ASSERT_NE(children[1], 0);
    int exits[2] = {-2, -2};
    int changes = 0;
    // Each pass locks, removes or replaces the lock file, unlocks, sleeps 2 ms and polls both
    // children without waiting. -2 marks a child still running, and -1 marks one that did not exit
    // normally. The loop stops when both have exited or after 20000 passes.
    for (int pass = 0; pass < 20000 && (exits[0] == -2 || exits[1] == -2); ++pass) {
        file.lock();
        removeOrReplace(lockPath, pass);
        ++changes;
        file.unlock();
        ::usleep(2000);
        for (int i = 0; i < 2; ++i) {
            int status = 0;
            if (exits[i] == -2 && ::waitpid(children[i], &status, WNOHANG) == children[i]) {
                exits[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
    }
    // Children still running after the pass limit are waited for here.
    for (int i = 0; i < 2; ++i) {
        if (exits[i] == -2) {
            exits[i] = kztest::waitForExit(children[i]);
        }
    }
    EXPECT_EQ(exits[0], 0);
    EXPECT_EQ(exits[1], 0);
    // More than two changes shows that the lock file really came and went while the children ran.
    EXPECT_GT(changes, 2);

    const kzjsonlh::cJSONHolder document = load();
    const cJSON* devices = cJSON_GetObjectItem(document.get(), "devices");
    // cJSON_GetArraySize also counts the members of an object: 2 roles × 50 rounds = 100 entries.
    EXPECT_EQ(cJSON_GetArraySize(devices), 2 * kRounds);
    for (const char* role : {"kept", "fresh"}) {
        for (int round = 0; round < kRounds; ++round) {
            const std::string token = role + std::to_string(round);
            EXPECT_NE(cJSON_GetObjectItemCaseSensitive(devices, token.c_str()), nullptr) << token;
        }
    }
}

// Another process removes the lock file or puts a new one in its place at any moment, inside
// the writers' transactions too: the writers still exclude each other, and every entry that a
// writer committed is in the file.
TEST_F(ConfigurationProcessesTest, ALockFileRemovedOrReplacedWhileWritersCommitLosesNoEntry) {
    // Three writers start, and then a thread removes or replaces the lock file every 300 µs
    // without taking the lock, so this can happen inside a writer's transaction.
    kztest::writeFile(path, "");
    const std::string lockPath = path + ".lock";
    const char* const roles[] = {"a", "b", "c"};
    std::vector<pid_t> writers;
    for (const char* role : roles) {
        writers.push_back(kztest::spawnSelf(
            "ConfigurationChild.AddsAFewEntries",
            {std::string(kFileVariable) + "=" + path, std::string(kRoleVariable) + "=" + role}));
        ASSERT_NE(writers.back(), 0);
    }
    std::atomic<bool> done{false};
    std::atomic<int> changes{0};
    std::thread meddler([&] {
        for (int pass = 0; !done; ++pass) {
            removeOrReplace(lockPath, pass);
            ++changes;
            ::usleep(300);
        }
    });
    std::vector<int> exits;
    for (const pid_t writer : writers) {
        exits.push_back(kztest::waitForExit(writer));
    }
    // The meddler stops only after every writer has exited.
    done = true;
    meddler.join();
    EXPECT_EQ(exits, std::vector<int>(writers.size(), 0));
    EXPECT_GT(changes, 2);

    const kzjsonlh::cJSONHolder document = load();
    const cJSON* devices = cJSON_GetObjectItem(document.get(), "devices");
    // 3 writers × 12 rounds = 36 entries, each with its role-round token.
    EXPECT_EQ(cJSON_GetArraySize(devices), static_cast<int>(writers.size()) * kShortRounds);
    for (const char* role : roles) {
        for (int round = 0; round < kShortRounds; ++round) {
            const std::string token = std::string(role) + "-" + std::to_string(round);
            EXPECT_NE(cJSON_GetObjectItemCaseSensitive(devices, token.c_str()), nullptr) << token;
        }
    }
}

TEST_F(ConfigurationProcessesTest, NumberedAliasesStayDistinctAcrossProcesses) {
    kztest::writeFile(path, "");
    EXPECT_EQ(runBoth("ConfigurationChild.AddsNumberedEntries", "a", "b"),
              (std::multiset<int>{0, 0}));

    kzjsonconfig::LockableFile file(path.c_str(), false);
    kztest::MemoryDeviceIterator noDevice;
    // A transaction that is read and never committed, used to list every stored alias.
    Configuration configuration(&file, &noDevice, nullptr, nullptr);
    std::set<std::string> aliases;
    for (const auto& entry : configuration.data().deviceEntries()) {
        aliases.insert(entry.second->getString("alias", kPersistentStorage));
    }
    EXPECT_EQ(configuration.data().deviceEntries().size(), 2u * kRounds);
    // As many distinct aliases as entries means that no number was handed out twice, and the alias
    // Switch100 appears exactly once.
    EXPECT_EQ(aliases.size(), 2u * kRounds);
    EXPECT_EQ(aliases.count("Switch100"), 1u);
}

TEST_F(ConfigurationProcessesTest, ChangesToTwoEntriesByTwoProcessesBothLand) {
    kztest::writeFile(path, "");
    {
        kzjsonconfig::LockableFile file(path.c_str(), false);
        transact(file, [](Configuration& configuration) {
            addSimulated(configuration, "X", "First");
            addSimulated(configuration, "Y", "Second");
        });
    }
    EXPECT_EQ(runBoth("ConfigurationChild.RenamesOrSetsTheDebugConfiguration", "rename", "debug"),
              (std::multiset<int>{0, 0}));

    const kzjsonlh::cJSONHolder document = load();
    const cJSON* devices = cJSON_GetObjectItem(document.get(), "devices");
    // Both last-round values are there: X renamed in round 49 and Y set to 49 + 10. A child that
    // wrote its change over stale data would have undone the other's change.
    EXPECT_STREQ(cJSON_GetObjectItem(cJSON_GetObjectItem(devices, "X"), "alias")->valuestring,
                 ("Renamed" + std::to_string(kRounds - 1)).c_str());
    EXPECT_EQ(cJSON_GetObjectItem(cJSON_GetObjectItem(devices, "Y"), "debug_session_configuration")
                  ->valuedouble,
              kRounds - 1 + 10);
}

TEST_F(ConfigurationProcessesTest, OnlyOneOfTwoProcessesGetsAnAlias) {
    kztest::writeFile(path, "");
    // One child adds Dev1 and exits 0, and the other hits the collision and exits 3, so the file
    // ends with a single entry.
    EXPECT_EQ(runBoth("ConfigurationChild.AddsDev1UnderThePolicy", "one", "two"),
              (std::multiset<int>{0, kAliasCollisionExit}));
    const kzjsonlh::cJSONHolder document = load();
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(document.get(), "devices")), 1);
}

}  // namespace
