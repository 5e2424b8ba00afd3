// The resistance-baseline map over the stand-in driver's flash window, as the sessions of a
// real module use it: one window and map per process, updates through StorageMapUpdate.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "deviceWindow/UserModeDeviceWindow.h"
#include "kzRegiTools/StatusCodes.h"
#include "kzhx6_driverSharedSource/StandinModule.h"
#include "kzhx6_storageMaps/ManufacturingResistanceBaselineStorageMap.h"
#include "storageMap/StorageMapUpdate.h"
#include "support/Processes.h"

namespace {

using kztest::waitForExit;

using devicewindow::UserModeDeviceWindow;
using kzhx6_storagemaps::ManufacturingResistanceBaselineStorageMap;
using nKZVOLDS100::tStatus;
using storagemap::StorageMapUpdate;

constexpr uint64_t kBase = 0x1C000;
constexpr char kModuleVariable[] = "KZ_BASELINE_SECOND_PROCESS_MODULE";

// The stored count of a relay, straight from the flash.
uint32_t flashCount(const kzdriver::ModuleControl& control, uint64_t relay) {
    const auto bytes = control.readFlash(kBase + 32 + 12 * relay, 4);
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

// A proxy opened on a module as it is built, so the window built next can ask it for its size.
struct OpenedProxy : kzhx6::tInterfaceProxy_kzhx6 {
    OpenedProxy(const std::string& path, tStatus& status) { open(path.c_str(), status); }
};

// A session's view of the module: its own proxy, window and map.
struct Session {
    explicit Session(const std::string& path) : proxy(path, status) {}

    tStatus status;
    OpenedProxy proxy;
    UserModeDeviceWindow window{&proxy, kzdriver::kFlashWindowName, status};
    ManufacturingResistanceBaselineStorageMap map{kBase, &window};
};

// Stores one relay's baseline the way the sessions do.
void storeBaseline(ManufacturingResistanceBaselineStorageMap& map, uint64_t relay, uint32_t count,
                   uint16_t milliohms, tStatus& status) {
    StorageMapUpdate update(map, status);
    map.setRelayCounts(count, relay, status);
    map.setContact0ResistancesInMilliohms(milliohms, relay, status);
    map.setTemperature(25.0f, status);
    update.commit(true, status);
}

// Runs this test again in a second process, with the module's path in the environment.
int runSecondProcess(const std::string& path, const std::string& test) {
    const std::string setting = std::string(kModuleVariable) + "=" + path;
    const pid_t child = kztest::spawnSelf(test, {setting});
    if (child == 0) {
        return -1;
    }
    return waitForExit(child);
}

// Two processes hold caches of one flash. The second stores relay 5 while the first holds a
// cache loaded before; the first then stores relay 7 with a forced commit of the whole record,
// which must not undo relay 5.
TEST(BaselineFlashTest, AStaleCacheOfOneProcessNeverUndoesAnothersBaselines) {
    if (const char* path = std::getenv(kModuleVariable)) {
        Session second(path);
        storeBaseline(second.map, 5, 1234, 1500, second.status);
        std::_Exit(second.status.code == 0 ? 0 : 1);
    }

    kztest::StandinModule module;
    Session first(module.path);
    EXPECT_EQ(first.map.getRelayCounts(5, first.status), 0xFFFFFFFFu);  // the cache is loaded

    ASSERT_EQ(
        runSecondProcess(module.path,
                         "BaselineFlashTest.AStaleCacheOfOneProcessNeverUndoesAnothersBaselines"),
        0);
    EXPECT_EQ(flashCount(module.control(), 5), 1234u);
    storeBaseline(first.map, 7, 77, 700, first.status);

    EXPECT_EQ(flashCount(module.control(), 5), 1234u);
    EXPECT_EQ(flashCount(module.control(), 7), 77u);
    EXPECT_EQ(first.map.getContact0ResistancesInMilliohms(5, first.status), 1500);
    EXPECT_TRUE(first.map.isChecksumValid(first.status));
    EXPECT_EQ(first.status.code, 0);
}

class BaselineFlashFailureTest : public testing::Test {
protected:
    kztest::StandinModule module;
    Session session{module.path};
};

// A baseline write that fails part-way (a relay beyond the record) leaves none of its values
// staged: a later commit by any other road flashes nothing of it.
TEST_F(BaselineFlashFailureTest, AnUpdateFailingPartWayLeavesNothingForALaterCommit) {
    tStatus failed;
    {
        StorageMapUpdate update(session.map, failed);
        session.map.setRelayCounts(11, 3, failed);
        session.map.setContact0ResistancesInMilliohms(1100, 3, failed);
        session.map.setRelayCounts(12, 1024, failed);
        update.commit(true, failed);
    }
    EXPECT_EQ(failed.code, kzregitools::kOutOfRange);

    session.map.setTemperature(30.0f, session.status);
    session.map.commit(true, session.status);

    EXPECT_EQ(flashCount(module.control(), 3), 0xFFFFFFFFu);
    EXPECT_EQ(session.map.getRelayCounts(3, session.status), 0xFFFFFFFFu);
    EXPECT_EQ(session.map.getTemperature(session.status), 30.0f);
    EXPECT_EQ(session.status.code, 0);
}

// The flash breaks down part-way through a commit: after it only what the flash holds is in
// the cache, and the next commit does not finish the failed one.
TEST_F(BaselineFlashFailureTest, ACommitThatTheFlashBreaksOffIsNotFinishedByTheNextOne) {
    session.map.setRelayCounts(21, 2, session.status);
    module.control().failNextFlashWrite(8);  // the two version fields, nothing more
    tStatus failed;
    session.map.commit(true, failed);
    EXPECT_EQ(failed.code, nKZVOLDS100::kzvolderr_ioError);

    session.map.setTemperature(31.0f, session.status);
    session.map.commit(true, session.status);

    EXPECT_EQ(flashCount(module.control(), 2), 0xFFFFFFFFu);
    EXPECT_TRUE(session.map.isChecksumValid(session.status));
    EXPECT_EQ(session.status.code, 0);
}

TEST_F(BaselineFlashFailureTest, ACommittedRecordCarriesTheLayoutVersions) {
    storeBaseline(session.map, 0, 1, 1, session.status);

    EXPECT_EQ(module.control().readFlash(kBase, 8), (std::vector<uint8_t>{1, 0, 0, 1, 1, 0, 0, 1}));
    session.map.checkStoredVersion(session.status);
    EXPECT_EQ(session.status.code, 0);
}

}  // namespace
