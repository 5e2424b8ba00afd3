// The machine-wide session table and the driver's lock order, through the driver library over
// the stand-in engine, configuration service and modules. Every session is opened by a child
// process (this program run again with KZ_SHARED_TABLE_CHILD naming its part and pipe ends):
// this process never opens the table, so that damage done to it, or a hang, stays with the
// children, and a child that hangs is killed after a few seconds.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kzslid/DriverDirectories.h"
#include "kzsysapi/StandinSysApi.h"
#include "kzswitchHX6/DriverLibraryFixture.h"
#include "support/OwnedStatus.h"
#include "support/PipedChild.h"

namespace {
// Set in a forked child: it ends holding copies of its parent's open sessions, which are not its
// to close, and which the leak check at exit would count as lost.
volatile int childOfFork = 0;
}  // namespace

// Read by the leak checker at exit, where the sanitizers run; unused elsewhere.
extern "C" int __lsan_is_turned_off() { return childOfFork; }

namespace {

namespace fs = std::filesystem;
using kztest::kModuleResource;
using kztest::kMux;

constexpr char kChildVariable[] = "KZ_SHARED_TABLE_CHILD";
constexpr char kChildTest[] = "DriverTableChild.Acts";
constexpr char kSecondResource[] = "PXI1Slot3";
constexpr ViStatus kCorrupt = static_cast<ViStatus>(0xBFFA0013u);
constexpr ViStatus kAlreadyOpen = static_cast<ViStatus>(0xBFFA4001u);
// How long a child may take for what it has to do; a deadlock fails the test after it.
constexpr auto kPatience = std::chrono::seconds(8);

ViChar* resource(const char* name) { return const_cast<ViChar*>(name); }

fs::path tableFolder() {
    kztest::OwnedStatus status;
    kzhtl::err::String root;
    kzsysq::sharedstatedir(root, status);
    return fs::path(root.c_str()) / "kz-switch" / "shm";
}

constexpr char kTable[] = "kzSwitchHX6SessionRegistrationGrowableSharedMemory";

// While this file exists, the device lookups of a child that was given it wait inside the
// lookup; "<gate>.held" shows that one does.
fs::path searchGate() { return tableFolder().parent_path().parent_path() / "searchGate"; }

bool heldAtGate() {
    return kztest::eventually(
        [] { return fs::exists(searchGate().string() + ".held"); });
}

// A child process with two pipes: it reports lines through one and is held by the other.
class Child : public kztest::PipedChild {
public:
    explicit Child(const std::string& part)
        : PipedChild(kChildVariable, kChildTest, part, kPatience) {}
};

class DriverSharedTableTest : public kztest::DriverLibraryTest {
protected:
    void SetUp() override {
        DriverLibraryTest::SetUp();
        second_ = tree_.addModule({6610, "SN6611", "", "1", ""});
        std::ofstream(items_) << "[" << itemOf("item1", kModuleResource, module_, "6610AAAA")
                              << "," << itemOf("item2", kSecondResource, second_, "6611AAAA")
                              << "]";
        // Each case starts a new generation of the table: no process of an earlier case maps it.
        fs::remove_all(tableFolder());
    }

    static std::string itemOf(const char* name, const char* alias, const std::string& path,
                              const char* guid) {
        return std::string(R"({"name": ")") + name + R"(", "alias": ")" + alias +
               R"(", "expert": "kz-switch", "properties": {)"
               R"("0x1024000": {"int32": 1}, "0x1009000": {"bool": false},)"
               R"("0x1007000": {"text": "6610"}, "0x103E000": {"uint32": 30444},)"
               R"("0x1005000": {"uint32": 6610}, "0x1022000": {"guid": "{)" +
               guid + R"(-2222-3333-4444-555555555555}"},)"
               R"("0x1000A000": {"text": ")" + path + R"("},)"
               R"("0x10004000": {"text": ")" + kztest::kConfiguredTopology + R"("}}})";
    }

    std::string second_;
};

// Cut short while another process holds the table open: that process's next init is refused as
// a corrupt table instead of reading past the file's end, and its close and its end go through.
TEST_F(DriverSharedTableTest, AFileCutShortUnderAProcessFailsItsNextInitWithoutACrash) {
    for (const char* file : {"Contents4096", "Size"}) {
        SCOPED_TRACE(file);
        Child holder("holdThenInit");
        ASSERT_EQ(holder.next(), "open");
        fs::resize_file(tableFolder() / (std::string(kTable) + file), 0);
        holder.release();
        EXPECT_EQ(holder.next(), "init " + std::to_string(kCorrupt));
        EXPECT_EQ(holder.next().rfind("close ", 0), 0u);
        EXPECT_EQ(holder.exitCode(), 0);
    }
}

// Files removed, or a size word that names no contents file, while a process holds the module:
// the next opener is refused as corrupt (never admitted beside the holder), and so is the
// holder's own next init.
TEST_F(DriverSharedTableTest, ARemovedFileOrAMissingContentsFileIsACorruptTableNotAnEmptyOne) {
    const struct {
        const char* what;
        void (*damage)(const fs::path& folder);
    } cases[] = {
        {"contents removed",
         [](const fs::path& folder) {
             fs::remove(folder / (std::string(kTable) + "Contents4096"));
         }},
        {"size file removed",
         [](const fs::path& folder) { fs::remove(folder / (std::string(kTable) + "Size")); }},
        {"size word without contents file",
         [](const fs::path& folder) {
             const uint32_t word = 16384;
             std::fstream size(folder / (std::string(kTable) + "Size"),
                               std::ios::in | std::ios::out | std::ios::binary);
             size.write(reinterpret_cast<const char*>(&word), sizeof word);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Child holder("holdThenInit");
        ASSERT_EQ(holder.next(), "open");
        c.damage(tableFolder());
        {
            Child other("openModule");
            EXPECT_EQ(other.next(), "init " + std::to_string(kCorrupt));
            EXPECT_EQ(other.exitCode(), 0);
        }
        holder.release();
        EXPECT_EQ(holder.next(), "init " + std::to_string(kCorrupt));
        EXPECT_EQ(holder.next().rfind("close ", 0), 0u);
        EXPECT_EQ(holder.exitCode(), 0);
    }
    // The table is whole again for the next generation.
    Child fresh("openModule");
    EXPECT_EQ(fresh.next(), "init 0");
    EXPECT_EQ(fresh.exitCode(), 0);
}

// A thread holds vi1's engine lock (LockSession) and opens another module while a second thread
// closes vi1, or opens vi1's module, whose same-process policy closes vi1. Both finish, and a
// simulated init of another process completes meanwhile.
TEST_F(DriverSharedTableTest, AHeldSessionLockDeadlocksNeitherCloseNorThePolicy) {
    for (const char* part : {"lockOrderClose", "lockOrderReopen"}) {
        SCOPED_TRACE(part);
        Child locker(part);
        ASSERT_EQ(locker.next(), "waiting");
        {
            Child simulated("simulated");
            EXPECT_EQ(simulated.next(), "init 0");
            EXPECT_EQ(simulated.exitCode(), 0) << "a simulated init of another process hung";
        }
        EXPECT_EQ(locker.next(), "done 0 0");
        EXPECT_EQ(locker.exitCode(), 0);
    }
}

// An owner that ended but is not reaped yet is dead: its module opens.
TEST_F(DriverSharedTableTest, AZombieOwnersModuleOpens) {
    Child keeper("zombieOwner");
    EXPECT_EQ(keeper.next(), "init 0");
    EXPECT_EQ(keeper.exitCode(), 0);
}

// A process opens a module and forks; its child opens a session of its own, held inside the
// device lookup (with the table lock), and ends with exit(), its static objects torn down. The
// parent's simulated init waits for the child's, another process is still refused the parent's
// module, and the parent still drives it.
TEST_F(DriverSharedTableTest, AForkedChildEndingWithExitLeavesItsParentsModuleHeld) {
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        Child holder("forkThenHold");
        EXPECT_EQ(holder.next(), "forked 0 serialised");
        {
            Child other("openModule");
            EXPECT_EQ(other.next(), "init " + std::to_string(kAlreadyOpen));
            EXPECT_EQ(other.exitCode(), 0);
        }
        holder.release();
        EXPECT_EQ(holder.next(), "connect 0");
        EXPECT_EQ(holder.exitCode(), 0);
    }
}

// An init held inside the device lookup, with the table lock, while the contents file is cut or
// replaced by a copy: the init ends without a signal, refused as a corrupt table, and its record
// never lands in a file that no one else reads. Another process is admitted at most once.
TEST_F(DriverSharedTableTest, AnInitHeldInTheLookupWhileTheTableIsCutOrReplacedIsRefused) {
    const struct {
        const char* what;
        void (*damage)(const fs::path& contents);
        ViStatus next;  // what the next opener gets while the refused process still lives
    } cases[] = {
        {"cut", [](const fs::path& contents) { fs::resize_file(contents, 16); }, kCorrupt},
        {"replaced by a copy",
         [](const fs::path& contents) {
             const fs::path copy = contents.string() + ".copy";
             fs::copy_file(contents, copy);
             fs::rename(copy, contents);
         },
         VI_SUCCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(tableFolder());
        std::ofstream(searchGate()).close();
        Child held("heldInit");
        ASSERT_TRUE(heldAtGate());
        c.damage(tableFolder() / (std::string(kTable) + "Contents4096"));
        fs::remove(searchGate());
        EXPECT_EQ(held.next(), "init " + std::to_string(kCorrupt));
        // The refused process still holds its view of the table.
        Child next("holdThenInit");
        EXPECT_EQ(next.next(), c.next == VI_SUCCESS ? "open" : "failed");
        if (c.next == VI_SUCCESS) {
            Child third("openModule");
            EXPECT_EQ(third.next(), "init " + std::to_string(kAlreadyOpen));
            EXPECT_EQ(third.exitCode(), 0);
        }
        next.release();
        next.exitCode();
        EXPECT_EQ(held.exitCode(), 0);
    }
}

// One cut of the contents file at a random moment while 4 processes of 2 threads each open and
// close sessions: every process ends by itself, none by a signal.
TEST_F(DriverSharedTableTest, ACutAtARandomMomentUnderBusyProcessesEndsNoneBySignal) {
    std::random_device seeder;
    const unsigned seed = seeder();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(tableFolder());
        std::vector<std::unique_ptr<Child>> busy;
        for (int i = 0; i < 4; ++i) {
            busy.push_back(std::make_unique<Child>("busy"));
        }
        for (auto& child : busy) {
            ASSERT_EQ(child->next(), "started");
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 600)(random)));
        std::error_code ignored;
        fs::resize_file(tableFolder() / (std::string(kTable) + "Contents4096"),
                        std::uniform_int_distribution<int>(0, 4095)(random), ignored);
        for (auto& child : busy) {
            EXPECT_EQ(child->next(), "done");
            EXPECT_EQ(child->exitCode(), 0) << "a process ended by a signal or hung";
        }
    }
}

// A process whose init met a link in place of the state folder opens once a folder is there.
TEST_F(DriverSharedTableTest, AProcessRefusedForALinkedStateFolderOpensOnceItIsAFolder) {
    const fs::path state = tableFolder().parent_path();
    const fs::path target = state.parent_path() / "linkTarget";
    fs::remove_all(state);
    fs::remove_all(target);
    fs::create_directories(target);
    fs::create_directory_symlink(target, state);
    Child process("initTwice");
    const std::string first = process.next();
    EXPECT_NE(first, "init 0");
    EXPECT_EQ(first.rfind("init ", 0), 0u) << first;
    fs::remove(state);
    fs::create_directories(state);
    process.release();
    EXPECT_EQ(process.next(), "init 0 0");
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(fs::is_empty(target));
    fs::remove_all(target);
}

using ChildSide = kztest::PipedChildSide;

ViStatus openModule(const char* name, ViSession* vi) {
    return kzSwitchHX6_InitWithTopology(resource(name), kMux, VI_FALSE, VI_TRUE, vi);
}

ViStatus openSimulated(ViSession* vi) {
    return kzSwitchHX6_InitWithTopology(resource(""), kMux, VI_TRUE, VI_FALSE, vi);
}

// Thread A holds vi1's lock and opens the second module; thread B closes vi1 or opens vi1's
// module again. Reports "waiting" once B waits for vi1's lock, "done <A> <B>" at the end.
void lockOrder(const ChildSide& side, bool reopen) {
    ViSession vi1 = 0;
    if (openModule(kModuleResource, &vi1) != VI_SUCCESS) {
        side.say("no session");
        return;
    }
    ViBoolean held = VI_FALSE;
    kzSwitchHX6_LockSession(vi1, &held);
    std::atomic<ViStatus> second{1};
    std::thread closer([&] {
        ViSession vi = 0;
        second = reopen ? openModule(kModuleResource, &vi) : kzSwitchHX6_close(vi1);
        if (vi != 0) {
            kzSwitchHX6_close(vi);
        }
    });
    if (!kztest::eventually([&] { return ivistandin_lockWaiters(vi1) > 0; })) {
        side.say("never waited");
        std::_Exit(1);
    }
    side.say("waiting");
    ViSession other = 0;
    const ViStatus first = openModule(kSecondResource, &other);
    kzSwitchHX6_close(other);
    kzSwitchHX6_UnlockSession(vi1, &held);
    closer.join();
    side.say("done " + std::to_string(first) + " " + std::to_string(second));
}

// Opens the module with a simulated session of its own held (so that the table stays mapped),
// has a grandchild open the module and end without closing, and opens the module while that
// grandchild is a zombie.
void zombieOwner(const ChildSide& side) {
    ViSession keep = 0;
    openSimulated(&keep);
    Child owner("openAndEnd");
    if (owner.next() != "open") {
        side.say("owner failed");
        return;
    }
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(owner.pid()), &info, WEXITED | WNOWAIT);
    ViSession vi = 0;
    side.say("init " + std::to_string(openModule(kModuleResource, &vi)));
    kzSwitchHX6_close(vi);
    kzSwitchHX6_close(keep);
}

// Opens the module and forks; the child opens the second module, held in its device lookup,
// and ends with exit(). Reports "forked <child's exit code> serialised" when a simulated init
// of this process waited for the child's init, and "connect <code>" once released.
void forkThenHold(const ChildSide& side) {
    ViSession vi = 0;
    const ViStatus opened = openModule(kModuleResource, &vi);
    if (opened != VI_SUCCESS) {
        side.say("failed " + std::to_string(opened));
        return;
    }
    std::ofstream(searchGate()).close();
    const pid_t child = ::fork();
    if (child == 0) {
        childOfFork = 1;
        kzsysapistandin_holdSearches(searchGate().c_str());
        ViSession other = 0;
        const ViStatus opened = openModule(kSecondResource, &other);
        kzSwitchHX6_close(other);
        std::exit(opened == VI_SUCCESS ? 0 : 2);
    }
    if (child < 0 || !heldAtGate()) {
        side.say("child never held");
        std::_Exit(1);
    }
    std::atomic<bool> done{false};
    std::thread simulated([&] {
        ViSession session = 0;
        openSimulated(&session);
        kzSwitchHX6_close(session);
        done = true;
    });
    // Held by the child's table lock; a lock that does not exclude lets it through at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool waited = !done;
    fs::remove(searchGate());
    simulated.join();
    side.say("forked " + std::to_string(kztest::waitForExit(child)) +
             (waited ? " serialised" : " overlapped"));
    side.waitForParent();
    side.say("connect " + std::to_string(kzSwitchHX6_Connect(vi, const_cast<ViChar*>("ch0"),
                                                             const_cast<ViChar*>("com0"))));
    kzSwitchHX6_close(vi);
}

// Two threads open and close sessions for about a second: a module each and a simulated one.
void busy(const ChildSide& side) {
    side.say("started");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::vector<std::thread> threads;
    for (const char* module : {kModuleResource, kSecondResource}) {
        threads.emplace_back([module, until] {
            while (std::chrono::steady_clock::now() < until) {
                ViSession vi = 0;
                if (openModule(module, &vi) == VI_SUCCESS) {
                    kzSwitchHX6_close(vi);
                }
                ViSession simulated = 0;
                if (openSimulated(&simulated) == VI_SUCCESS) {
                    kzSwitchHX6_close(simulated);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    side.say("done");
}

TEST(DriverTableChild, Acts) {
    const char* value = std::getenv(kChildVariable);
    if (value == nullptr) {
        GTEST_SKIP() << "runs as a child only";
    }
    ChildSide side;
    side.fromEnvironment(kChildVariable);
    // A grandchild gets a setting of its own, never this one.
    ::unsetenv(kChildVariable);
    ViSession vi = 0;
    if (side.part == "holdThenInit") {
        side.say(openModule(kModuleResource, &vi) == VI_SUCCESS ? "open" : "failed");
        side.waitForParent();
        ViSession simulated = 0;
        side.say("init " + std::to_string(openSimulated(&simulated)));
        side.say("close " + std::to_string(kzSwitchHX6_close(vi)));
    } else if (side.part == "openModule") {
        side.say("init " + std::to_string(openModule(kModuleResource, &vi)));
        kzSwitchHX6_close(vi);
    } else if (side.part == "simulated") {
        side.say("init " + std::to_string(openSimulated(&vi)));
        kzSwitchHX6_close(vi);
    } else if (side.part == "openAndEnd") {
        side.say(openModule(kModuleResource, &vi) == VI_SUCCESS ? "open" : "failed");
        std::_Exit(0);  // no close, no purge: the record stays behind its owner
    } else if (side.part == "lockOrderClose" || side.part == "lockOrderReopen") {
        lockOrder(side, side.part == "lockOrderReopen");
    } else if (side.part == "zombieOwner") {
        zombieOwner(side);
    } else if (side.part == "forkThenHold") {
        forkThenHold(side);
    } else if (side.part == "heldInit") {
        kzsysapistandin_holdSearches(searchGate().c_str());
        side.say("init " + std::to_string(openModule(kModuleResource, &vi)));
        side.waitForParent();
        kzSwitchHX6_close(vi);
    } else if (side.part == "busy") {
        busy(side);
    } else if (side.part == "initTwice") {
        ViSession simulated = 0;
        side.say("init " + std::to_string(openModule(kModuleResource, &vi)));
        kzSwitchHX6_close(vi);
        side.waitForParent();
        const ViStatus module = openModule(kModuleResource, &vi);
        side.say("init " + std::to_string(module) + " " +
                 std::to_string(openSimulated(&simulated)));
        kzSwitchHX6_close(vi);
        kzSwitchHX6_close(simulated);
    }
    std::exit(0);
}

}  // namespace
