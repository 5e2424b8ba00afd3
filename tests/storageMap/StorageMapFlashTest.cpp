// The engine over the stand-in driver's flash window.
#include <gtest/gtest.h>

#include <vector>

#include "TestStorageMap.h"
#include "deviceWindow/UserModeDeviceWindow.h"
#include "kzhx6_driverSharedSource/StandinModule.h"

namespace {

using kztest::TestStorageMap;
using nKZVOLDS100::tStatus;
using storagemap::Text;
namespace tm = kztest::testmap;

constexpr uint64_t kBase = 0x1000;

// A setter that fails part-way reloads the elements it had written: the next successful commit
// must not flash values of a call that reported failure, while values that earlier calls
// staged, even between those elements, stay.
TEST(StorageMapFlashTest, ASetterFailingPartWayLeavesNothingOfItStaged) {
    kztest::StandinModule module;
    tStatus status;
    devicewindow::UserModeDeviceWindow window(&module.proxy, kzdriver::kFlashWindowName, status);
    TestStorageMap map(0, kBase, &window);
    const uint8_t tag = 5;
    map.set(tm::kTag, 0, 1, &tag, status);
    tStatus made;
    const Text names[3] = {Text("ab", made), Text("cd", made), Text("sixteen chars...", made)};

    tStatus failed;
    map.set(tm::kName, 0, 3, names, failed);
    map.commit(true, status);

    EXPECT_EQ(failed.code, kzregitools::kOutOfRange);
    const auto flash = module.control().readFlash(kBase, tm::kSize);
    EXPECT_EQ(std::vector<uint8_t>(flash.begin() + tm::kName, flash.begin() + tm::kName + 16),
              std::vector<uint8_t>(16, 0xFF));
    EXPECT_EQ(std::vector<uint8_t>(flash.begin() + tm::kName + 20, flash.begin() + tm::kName + 36),
              std::vector<uint8_t>(16, 0xFF));
    EXPECT_EQ(flash[tm::kTag], 5);
    EXPECT_TRUE(map.isChecksumValid(status));
    EXPECT_EQ(status.code, 0);
}

}  // namespace
