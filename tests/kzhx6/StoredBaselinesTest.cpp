// Resistance baselines stored in the flash of a stand-in module through the exports: writers in
// two processes at once, and a flash that breaks a write off part-way. The program runs itself
// again as the writer processes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ExportTestSupport.h"
#include "capabilities/CapabilityRegistry.h"
#include "kzRegiTools/StatusCodes.h"
#include "kzdriver/StandinDriver.h"
#include "kzhx6.h"
#include "kzhx6/session/InterfaceProxyFactory.h"
#include "kzhx6/session/ResetToTopology.h"
#include "kzvold/StatusCodes.h"
#include "support/Processes.h"

namespace {

using kzhx6test::Baseline;
using kzhx6test::lastError;
using kzhx6test::readBaseline;
using kztest::eventually;
using kztest::waitForExit;

constexpr char kMatrix[] = "6620/2-Wire 4x64 Matrix";
// The writer process's module, relay, count and pipe ends (report, go).
constexpr char kWriterVariable[] = "KZ_BASELINE_WRITER";
constexpr char kProcfsVariable[] = "KZ_STANDIN_PROCFS_ROOT";

int32_t writeBaseline(uint64_t session, const char* relay, int32_t count, double ohms) {
    const int32_t contact = 0;
    return kzhx6_writeResistanceBaselines(session, relay, &contact, &count, &ohms, 20.0f, nullptr);
}

// The writer process: opens a session, reports 'o', waits for the go byte, stores the relay's
// baseline, closes the session and reports 'w'.
int runWriter(const char* setting) {
    char path[512];
    char relay[16];
    int32_t count = 0;
    int report = -1;
    int go = -1;
    if (std::sscanf(setting, "%511[^|]|%15[^|]|%d|%d|%d", path, relay, &count, &report, &go) != 5) {
        return 2;
    }
    uint64_t session = 0;
    if (kzhx6_openSession(path, &session, nullptr) != 0) {
        return 3;
    }
    char byte = 'o';
    if (::write(report, &byte, 1) != 1 || ::read(go, &byte, 1) != 1) {
        return 4;
    }
    const int32_t written = writeBaseline(session, relay, count, count / 1000.0);
    kzhx6_closeSession(session, nullptr);
    byte = 'w';
    if (::write(report, &byte, 1) != 1) {
        return 4;
    }
    return written == 0 ? 0 : 5;
}

// A writer process seen from the test: this binary again, steered through two pipes.
class Writer {
public:
    Writer(const std::string& path, const char* relay, int32_t count, const char* test) {
        int report[2];
        int go[2];
        if (::pipe(report) != 0 || ::pipe(go) != 0) {
            ADD_FAILURE() << "no pipes";
            return;
        }
        report_ = report[0];
        go_ = go[1];
        const std::string setting = std::string(kWriterVariable) + "=" + path + "|" + relay + "|" +
                                    std::to_string(count) + "|" + std::to_string(report[1]) + "|" +
                                    std::to_string(go[0]);
        child_ = kztest::spawnSelf(test, {setting});
        if (child_ == 0) {
            ADD_FAILURE() << "no writer process";
        }
        ::close(report[1]);
        ::close(go[0]);
    }
    ~Writer() {
        ::close(go_);  // a writer still waiting for its go gives up
        exitCode();
        ::close(report_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Waits for the writer's next report byte.
    bool reported(char expected) {
        bool arrived = false;
        const bool answered = eventually([&] {
            pollfd wait{report_, POLLIN, 0};
            if (::poll(&wait, 1, 0) <= 0) {
                return false;
            }
            char byte = 0;
            arrived = ::read(report_, &byte, 1) == 1 && byte == expected;
            return true;
        });
        return answered && arrived;
    }
    // Whether the writer has stored its baseline and closed its session, without waiting.
    bool finished() {
        pollfd wait{report_, POLLIN, 0};
        char byte = 0;
        return ::poll(&wait, 1, 0) > 0 && ::read(report_, &byte, 1) == 1 && byte == 'w';
    }
    void go() {
        const char byte = 'g';
        EXPECT_EQ(::write(go_, &byte, 1), 1);
    }
    int exitCode() {
        if (child_ > 0) {
            exitCode_ = waitForExit(child_);
            child_ = 0;
        }
        return exitCode_;
    }

private:
    pid_t child_ = 0;
    int exitCode_ = -1;
    int report_ = -1;
    int go_ = -1;
};

// A matrix module, reset, that this program, the library and the writer processes see.
struct ResetModule {
    ResetModule() : path(tree.addModule({6620, "SN6620", "", "0", ""})) {
        setenv(kProcfsVariable, tree.root().c_str(), 1);
        std::unique_ptr<kzhx6::iInterfaceProxy_kzhx6> module(
            kzhx6::InterfaceProxyFactory().openDevice(path.c_str()));
        kzhx6::resetToTopology(
            *module,
            *ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(),
                                               kzdriver::findModel(6620)->productId),
            kMatrix);
    }
    ~ResetModule() { unsetenv(kProcfsVariable); }
    ResetModule(const ResetModule&) = delete;
    ResetModule& operator=(const ResetModule&) = delete;

    kzdriver::DeviceTree tree;
    const std::string path;
};

// The first writer's commit is held in the driver; the second writer starts its update then.
// Under the device-wide lock it waits and reloads the record after the first commit; without
// it, it would finish first and the first commit would flash a record without its relay.
TEST(StoredBaselinesTest, WritersInTwoProcessesKeepEachOthersRelays) {
    if (const char* setting = std::getenv(kWriterVariable)) {
        std::_Exit(runWriter(setting));
    }
    const ResetModule reset;
    const char* test = "StoredBaselinesTest.WritersInTwoProcessesKeepEachOthersRelays";
    Writer first(reset.path, "K0_5", 5, test);
    Writer second(reset.path, "K1_2", 17, test);
    ASSERT_TRUE(first.reported('o'));
    ASSERT_TRUE(second.reported('o'));
    kzdriver::ModuleControl module(reset.path);

    module.holdNextFlashWrite();
    first.go();
    ASSERT_TRUE(eventually([&] { return module.flashWriteHeld(); }));
    second.go();
    EXPECT_TRUE(eventually([&] { return module.lockWaiters() == 1 || second.finished(); }));
    module.releaseFlashWrite();

    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);
    uint64_t session = 0;
    ASSERT_EQ(kzhx6_openSession(reset.path.c_str(), &session, nullptr), 0) << lastError(0);
    const Baseline firsts = readBaseline(session, "K0_5", 0);
    const Baseline seconds = readBaseline(session, "K1_2", 0);
    EXPECT_EQ(firsts.status, 0);
    EXPECT_EQ(firsts.count, 5);
    EXPECT_EQ(seconds.status, 0);
    EXPECT_EQ(seconds.count, 17);
    EXPECT_DOUBLE_EQ(seconds.ohms, 0.017);
    EXPECT_EQ(kzhx6_closeSession(session, nullptr), 0);
}

// Contact 0 of each listed relay; counts and resistances in list order.
int32_t writeBaselines(uint64_t session, const char* relays, const std::vector<int32_t>& counts,
                       const std::vector<double>& ohms) {
    const std::vector<int32_t> contacts(counts.size(), 0);
    return kzhx6_writeResistanceBaselines(session, relays, contacts.data(), counts.data(),
                                          ohms.data(), 20.0f, nullptr);
}

// What a relay without a stored baseline reads: the erased flash.
void expectNoBaseline(const Baseline& read) {
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.count, -1);
    EXPECT_DOUBLE_EQ(read.ohms, 65.535);
}

// The flash keeps the new record only up to relay 5's entry: a mix of the new and the old
// record that must not read as values. A later write starts from an empty record, so neither
// the failed call's value nor the one it was replacing comes back.
TEST(StoredBaselinesTest, ATornWriteReadsAsAnErrorUntilAGoodWriteReplacesIt) {
    const ResetModule reset;
    uint64_t session = 0;
    ASSERT_EQ(kzhx6_openSession(reset.path.c_str(), &session, nullptr), 0) << lastError(0);
    kzdriver::ModuleControl module(reset.path);
    // Never written: erased values.
    const Baseline erased = readBaseline(session, "K0_5", 0);
    EXPECT_EQ(erased.status, 0);
    EXPECT_EQ(erased.count, -1);
    EXPECT_DOUBLE_EQ(erased.ohms, 65.535);
    EXPECT_TRUE(std::isnan(erased.temperature));
    ASSERT_EQ(writeBaseline(session, "K0_5", 3, 0.003), 0) << lastError(session);

    module.failNextFlashWrite(32 + 12 * 6);
    EXPECT_EQ(writeBaseline(session, "K0_5", 9, 0.009), nKZVOLDS100::kzvolderr_ioError);
    EXPECT_EQ(module.readFlash(0x1C000 + 32 + 12 * 5, 1), std::vector<uint8_t>{9});

    EXPECT_EQ(readBaseline(session, "K0_5", 0).status, kzregitools::kNoChecksum);
    EXPECT_EQ(readBaseline(session, "K1_2", 0).status, kzregitools::kNoChecksum);

    ASSERT_EQ(writeBaseline(session, "K1_2", 17, 0.017), 0) << lastError(session);
    const Baseline recovered = readBaseline(session, "K1_2", 0);
    EXPECT_EQ(recovered.status, 0);
    EXPECT_EQ(recovered.count, 17);
    EXPECT_DOUBLE_EQ(recovered.ohms, 0.017);
    EXPECT_EQ(recovered.temperature, 20.0f);
    expectNoBaseline(readBaseline(session, "K0_5", 0));
    EXPECT_EQ(kzhx6_closeSession(session, nullptr), 0);
}

// A two-relay write torn between its relays (relay 1's entry reaches the flash, relay 255's does
// not), then another process stores a third relay: the record it commits holds no value of the
// failed call, for either relay, in this process or any other.
TEST(StoredBaselinesTest, AnotherProcessesWriteNeverSealsATornWrite) {
    if (const char* setting = std::getenv(kWriterVariable)) {
        std::_Exit(runWriter(setting));
    }
    const ResetModule reset;
    uint64_t session = 0;
    ASSERT_EQ(kzhx6_openSession(reset.path.c_str(), &session, nullptr), 0) << lastError(0);
    kzdriver::ModuleControl module(reset.path);
    ASSERT_EQ(writeBaselines(session, "K0_1,K3_63", {50, 60}, {0.5, 0.6}), 0) << lastError(session);

    module.failNextFlashWrite(32 + 12 * 2);
    EXPECT_EQ(writeBaselines(session, "K0_1,K3_63", {501, 601}, {0.501, 0.601}),
              nKZVOLDS100::kzvolderr_ioError);
    EXPECT_EQ(module.readFlash(0x1C000 + 32 + 12 * 1, 2), (std::vector<uint8_t>{501 & 0xFF, 1}));
    EXPECT_EQ(readBaseline(session, "K0_1", 0).status, kzregitools::kNoChecksum);

    Writer third(reset.path, "K1_2", 17,
                 "StoredBaselinesTest.AnotherProcessesWriteNeverSealsATornWrite");
    ASSERT_TRUE(third.reported('o'));
    third.go();
    EXPECT_EQ(third.exitCode(), 0);

    for (const char* relay : {"K0_1", "K3_63"}) {
        SCOPED_TRACE(relay);
        expectNoBaseline(readBaseline(session, relay, 0));
    }
    const Baseline written = readBaseline(session, "K1_2", 0);
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.count, 17);
    EXPECT_DOUBLE_EQ(written.ohms, 0.017);
    EXPECT_EQ(kzhx6_closeSession(session, nullptr), 0);
}

}  // namespace
