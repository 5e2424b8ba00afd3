// The machine-wide session table and the driver's lock order, through the driver library over
// the stand-in engine, configuration service and modules. Every session is opened by a child
// process (this program run again with KZ_SHARED_TABLE_CHILD naming its part and pipe ends):
// this process never maps the table, so that damage done to it, or a hang, stays with the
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
#include <string>
#include <thread>

#include "kzslid/DriverDirectories.h"
#include "kzswitchHX6/DriverLibraryFixture.h"
#include "support/OwnedStatus.h"
#include "support/PipedChild.h"

namespace {

namespace fs = std::filesystem;
using kztest::kModuleResource;
using kztest::kMux;

constexpr char kChildVariable[] = "KZ_SHARED_TABLE_CHILD";
constexpr char kChildTest[] = "DriverTableChild.Acts";
constexpr char kSecondResource[] = "PXI1Slot3";
constexpr ViStatus kCorrupt = static_cast<ViStatus>(0xBFFA0013u);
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

// Cut short while another process maps the table: that process's next init is refused as a
// corrupt table instead of dying of SIGBUS, and its close and its end go through.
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
    }
    std::exit(0);
}

}  // namespace
