/*
 * Exercises the simulated interface proxies: the generic proxy refuses every device operation, the
 * controller proxy accepts every request and does nothing, and the device-window and storage-map
 * proxies forward named requests to objects registered with their dispatchers. Map requests name a
 * map together with a version, and every request reports through a status; a status that already
 * holds an error makes the tested requests return without effect. The last test combines all four
 * through virtual inheritance, so the views share one device-window part.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "deviceWindow/SimulatedDeviceWindow.h"
#include "kzRegiTools/RegistryObjects.h"
#include "kzRegiTools/SimulatedInterfaceProxy.h"
#include "kzRegiTools/SimulatedInterfaceProxy_arm.h"
#include "deviceWindow/SimulatedInterfaceProxy_deviceWindow.h"
#include "storageMap/SimulatedInterfaceProxy_storageMap.h"
#include "kzRegiTools/StatusCodes.h"

namespace {

using devicewindow::SimulatedDeviceWindow;
using devicewindow::SimulatedDeviceWindowDispatcher;
using kzhx6::nKZVOLD000::MemoryMapping;
using nKZVOLDS100::tStatus;
using storagemap::SimulatedStorageMapDispatcher;

constexpr int64_t kUnsupported = nKZVOLDS100::kzvolderr_featureUnsupported;

// Every generic device operation reports the unsupported feature: request returns 0 bytes, read
// and write return -1, and map returns nullptr and clears the mapping's address.
TEST(SimulatedInterfaceProxyTest, HasNoDeviceFileToReach) {
    kzregitools::SimulatedInterfaceProxy proxy;
    kzhx6::nKZVOLD000::iInterfaceProxy& generic = proxy;
    uint8_t bytes[4] = {};
    int marker = 0;
    MemoryMapping mapping{&marker, 4};
    tStatus request;
    tStatus read;
    tStatus write;
    tStatus map;

    EXPECT_EQ(generic.request(0x200105, bytes, 4, bytes, 4, request), 0u);
    EXPECT_EQ(generic.read(bytes, 4, read), -1);
    EXPECT_EQ(generic.write(bytes, 4, write), -1);
    EXPECT_EQ(generic.map(1, 4096, kzhx6::nKZVOLD000::kMapReadWrite, mapping, map), nullptr);
    generic.close();

    for (const tStatus* status : {&request, &read, &write, &map}) {
        EXPECT_EQ(status->code, kUnsupported);
    }
    EXPECT_EQ(mapping.address, nullptr);

    mapping.address = &marker;
    // Unmapping does nothing, so the address put back just before survives.
    generic.unmap(mapping);
    EXPECT_EQ(mapping.address, &marker);
}

// With an error already in the status, read and write return 0 instead of -1, and map leaves the
// mapping as it was.
TEST(SimulatedInterfaceProxyTest, AStatusHoldingAnErrorIsLeftAlone) {
    kzregitools::SimulatedInterfaceProxy proxy;
    uint8_t bytes[4] = {};
    int marker = 0;
    MemoryMapping mapping{&marker, 4};
    tStatus status;
    status.code = -11;

    EXPECT_EQ(proxy.read(bytes, 4, status), 0);
    EXPECT_EQ(proxy.write(bytes, 4, status), 0);
    proxy.request(1, nullptr, 0, nullptr, 0, status);
    proxy.map(1, 4, 0, mapping, status);

    EXPECT_EQ(status.code, -11);
    EXPECT_EQ(mapping.address, &marker);
}

// Every controller request with the given status; the results added up.
uint64_t sendEveryArmRequest(kzhx6::iInterfaceProxy_arm& arm, tStatus& status, uint32_t& inOut) {
    // Only the requests that return a value are added up, so a sum of 0 shows that each of them
    // returned 0.
    uint64_t results = 0;
    arm.armRequest00(1, 2, 3, 4, true, status);
    results += arm.armRequest01(1, 2, 3, status);
    arm.armRequest02(1, 2, 3, true, status);
    arm.armRequest03(1, 2, 3, status);
    results += arm.armRequest04(status);
    arm.armRequest05(1, status);
    arm.armRequest08(1, 2, true, status);
    arm.armRequest09(1, 2, 3, 4, status);
    results += arm.armRequest0A(1, 2, 3, status);
    arm.armRequest0B(1, 2, 3, 4, 5, true, status);
    results += arm.armRequest0C(1, 2, 3, 4, status);
    arm.armRequest0D(1, 2, 3, 4, 5, status);
    results += arm.armRequest0E(1, 2, 3, 4, status);
    arm.armRequest0F(1, 2, 3, 4, true, status);
    arm.armRequest10(1, 2, 3, 4, status);
    // The one request taking a reference; the caller checks that it is left as given.
    arm.armRequest11(1, 2, 3, inOut, 4, 5, status);
    results += arm.armRequest12(status);
    arm.armRequest13(1, status);
    return results;
}

TEST(SimulatedArmTest, EveryRequestSucceedsWithoutTouchingAnything) {
    armki::SimulatedInterfaceProxy_arm proxy;
    // A zero code, a positive warning and a negative error must each come back unchanged.
    for (const int64_t code : {int64_t{0}, int64_t{7}, int64_t{-5}}) {
        tStatus status;
        status.code = code;
        uint32_t inOut = 0xA5A5A5A5;

        EXPECT_EQ(sendEveryArmRequest(proxy, status, inOut), 0u);

        EXPECT_EQ(status.code, code);
        EXPECT_EQ(inOut, 0xA5A5A5A5u);
    }
}

// A simulated module's window and map views over registries that a test fills.
class SimulatedRequestsTest : public testing::Test {
protected:
    // status_ is declared before window_ and maps_ before proxy_, so each is built before the
    // member whose constructor takes it; proxy_ is given a map dispatcher only.
    SimulatedRequestsTest() : window_(64, status_), mapped_(), proxy_(&maps_) {}

    tStatus status_;
    SimulatedDeviceWindow window_;
    // Carries its own status, window and map; the map is registered in maps_ only by the tests
    // that need it.
    kztest::WindowWithMap mapped_;
    SimulatedDeviceWindowDispatcher windows_;
    SimulatedStorageMapDispatcher maps_;
    storagemap::SimulatedInterfaceProxy_storageMap proxy_;
};

TEST_F(SimulatedRequestsTest, WindowRequestsRunOnTheRegisteredWindow) {
    // The 5 passed with "flash" in each request below is its name length, which the simulated
    // proxy does not use.
    windows_.registerObject("flash", &window_, status_);
    devicewindow::SimulatedInterfaceProxy_deviceWindow proxy(&windows_);
    kzhx6::iInterfaceProxy_deviceWindow& requests = proxy;
    const uint8_t cached[4] = {1, 2, 3, 4};
    const uint8_t committed[4] = {5, 6, 7, 8};
    uint8_t out[4] = {};

    // Cached bytes are read back, then dropped by a refresh.
    requests.writeCachedRange("flash", 5, cached, 0, 4, status_);
    requests.readRange("flash", 5, 0, 4, out, status_);
    EXPECT_EQ(std::memcmp(out, cached, 4), 0);
    requests.refreshRange("flash", 5, 0, 4, status_);
    requests.readRange("flash", 5, 0, 4, out, status_);
    // After the refresh the first byte reads 0xFF rather than the cached 1.
    EXPECT_EQ(out[0], 0xFF);

    // Committed bytes survive a refresh, whether written committed or committed afterwards.
    requests.writeRange("flash", 5, committed, 8, 4, false, status_);
    requests.writeCachedRange("flash", 5, cached, 16, 4, status_);
    requests.commitWindow("flash", 5, 16, 4, false, status_);
    // refreshAndReadRange drops any cached bytes first, so what it returns is what was committed.
    requests.refreshAndReadRange("flash", 5, 8, 4, out, status_);
    EXPECT_EQ(std::memcmp(out, committed, 4), 0);
    requests.refreshAndReadRange("flash", 5, 16, 4, out, status_);
    EXPECT_EQ(std::memcmp(out, cached, 4), 0);

    // The size is the 64 bytes the window was built with, and one registered window gives a count
    // of 1.
    EXPECT_EQ(requests.getWindowSize("flash", 5, status_), 64u);
    EXPECT_EQ(requests.getWindowCount(status_), 1u);
    char names[kzregitools::kNameSlotSize] = {};
    // With one window registered, the names buffer holds just that name.
    requests.copyWindowNames(names, status_);
    EXPECT_STREQ(names, "flash");
    EXPECT_EQ(status_.code, 0);
}

// A short length and 0xFFFFFFFF alike find "flash" by its text alone.
TEST_F(SimulatedRequestsTest, TheNameLengthIsIgnored) {
    windows_.registerObject("flash", &window_, status_);
    devicewindow::SimulatedInterfaceProxy_deviceWindow proxy(&windows_);

    EXPECT_EQ(proxy.getWindowSize("flash", 2, status_), 64u);
    EXPECT_EQ(proxy.getWindowSize("flash", 0xFFFFFFFF, status_), 64u);
    EXPECT_EQ(status_.code, 0);
}

TEST_F(SimulatedRequestsTest, TheWindowsOwnFailuresAreTheRequestsResult) {
    windows_.registerObject("flash", &window_, status_);
    devicewindow::SimulatedInterfaceProxy_deviceWindow proxy(&windows_);
    uint8_t out[4] = {};

    // Offset 62 plus 4 bytes runs past the 64-byte window, and the window's own range error
    // reaches the caller unchanged.
    proxy.readRange("flash", 5, 62, 4, out, status_);

    EXPECT_EQ(status_.code, kzregitools::kOutOfRange);
}

TEST_F(SimulatedRequestsTest, MapRequestsRunOnTheRegisteredMap) {
    // Map requests name the map by its registered name, then _Ver and the requested version; the
    // map's own version here is 1.0.0d1.
    maps_.registerObject("words", &mapped_.map, status_);
    kzhx6::iInterfaceProxy_storageMap& requests = proxy_;
    const uint32_t words[2] = {0x11223344, 0x55667788};
    uint32_t out[2] = {};

    EXPECT_EQ(
        requests.getElementCount("words_Ver1.0.0d1", 0, kztest::WordsStorageMap::kWords, status_),
        4u);
    EXPECT_EQ(
        requests.getElementSize("words_Ver1.0.0d1", 0, kztest::WordsStorageMap::kWords, status_),
        4u);
    // Writes elements 1 and 2 of the four-word field, two elements of 4 bytes each.
    requests.setRaw("words_Ver1.0.0d1", 0, kztest::WordsStorageMap::kWords, 1, 2, words, 4,
                    status_);
    requests.getRaw("words_Ver1.0.0d1", 0, kztest::WordsStorageMap::kWords, 1, 2, out, 4, status_);
    EXPECT_EQ(std::memcmp(out, words, sizeof words), 0);

    requests.commitStorageMap("words_Ver1.0.0d1", 0, false, status_);
    EXPECT_TRUE(requests.isChecksumValid("words_Ver1.0.0d1", 0, status_));
    EXPECT_EQ(requests.getStorageMapCount(status_), 1u);
    char names[kzregitools::kNameSlotSize] = {};
    requests.copyStorageMapNames(names, status_);
    EXPECT_STREQ(names, "words");
    EXPECT_EQ(status_.code, 0);

    // A change that is not committed is refreshed away.
    const uint32_t changed = 0;
    requests.setRaw("words_Ver1.0.0d1", 0, kztest::WordsStorageMap::kWords, 1, 1, &changed, 4,
                    status_);
    // The refresh reloads element 1 from the committed state, undoing the zero written just
    // before.
    requests.refreshStorageMap("words_Ver1.0.0d1", 0, status_);
    requests.getRaw("words_Ver1.0.0d1", 0, kztest::WordsStorageMap::kWords, 1, 1, out, 4, status_);
    EXPECT_EQ(out[0], words[0]);
    EXPECT_EQ(status_.code, 0);
}

TEST_F(SimulatedRequestsTest, ANewerRequestedVersionIsServedWithAWarning) {
    maps_.registerObject("words", &mapped_.map, status_);
    const uint32_t word = 42;
    uint32_t out = 0;

    // 1.0.0d2 is newer than the map's 1.0.0d1, so the status gets kVersionNewerThanObject, yet the
    // word is still written, as the read with a fresh status shows.
    proxy_.setRaw("words_Ver1.0.0d2", 0, kztest::WordsStorageMap::kWords, 0, 1, &word, 4, status_);
    EXPECT_EQ(status_.code, kzregitools::kVersionNewerThanObject);
    tStatus read;
    proxy_.getRaw("words_Ver1.0.0d1", 0, kztest::WordsStorageMap::kWords, 0, 1, &out, 4, read);

    EXPECT_EQ(read.code, 0);
    EXPECT_EQ(out, word);
}

TEST_F(SimulatedRequestsTest, FailedMapLookupsAreTheRequestsResult) {
    maps_.registerObject("words", &mapped_.map, status_);
    uint32_t out = 7;
    tStatus noVersion;
    tStatus older;
    tStatus unknown;

    // A bare name has no version, 0.9.0f5 is below the oldest compatible 1.0.0d1, and maps is not
    // a registered name; each failing lookup returns 0 or false and leaves out unchanged.
    EXPECT_EQ(proxy_.getElementCount("words", 0, kztest::WordsStorageMap::kWords, noVersion), 0u);
    proxy_.getRaw("words_Ver0.9.0f5", 0, kztest::WordsStorageMap::kWords, 0, 1, &out, 4, older);
    EXPECT_FALSE(proxy_.isChecksumValid("maps_Ver1.0.0d1", 0, unknown));

    EXPECT_EQ(noVersion.code, kzregitools::kVersionRequired);
    EXPECT_EQ(older.code, kzregitools::kVersionIncompatible);
    EXPECT_EQ(unknown.code, kzregitools::kNameNotRegistered);
    EXPECT_EQ(out, 7u);
}

TEST_F(SimulatedRequestsTest, AStandaloneMapProxyHasNoWindows) {
    uint8_t out[4] = {};
    char names[kzregitools::kNameSlotSize] = "untouched";

    // proxy_ was built with no window dispatcher, so it sees no windows: the count is 0, the names
    // buffer keeps its text and the status stays 0, while a named window request fails with
    // kNameNotRegistered.
    EXPECT_EQ(proxy_.getWindowCount(status_), 0u);
    proxy_.copyWindowNames(names, status_);
    EXPECT_EQ(status_.code, 0);
    EXPECT_STREQ(names, "untouched");
    proxy_.readRange("zpc3FlashWindow", 15, 0, 4, out, status_);
    EXPECT_EQ(status_.code, kzregitools::kNameNotRegistered);
}

TEST_F(SimulatedRequestsTest, EmptyRegistriesAnswerNothingButCounts) {
    devicewindow::SimulatedInterfaceProxy_deviceWindow windowProxy(&windows_);
    uint8_t out[4] = {};
    tStatus window;
    tStatus map;
    tStatus size;

    // Nothing is registered in either dispatcher, so every named request fails, while the map
    // count still answers 0 with a status of 0.
    windowProxy.refreshAndReadRange("zpc3FlashWindow", 15, 0, 4, out, window);
    proxy_.commitStorageMap("words", 5, true, map);
    EXPECT_EQ(windowProxy.getWindowSize("zpc3FlashWindow", 15, size), 0u);

    EXPECT_EQ(window.code, kzregitools::kNameNotRegistered);
    EXPECT_EQ(map.code, kzregitools::kNameNotRegistered);
    EXPECT_EQ(size.code, kzregitools::kNameNotRegistered);
    EXPECT_EQ(proxy_.getStorageMapCount(status_), 0u);
}

TEST_F(SimulatedRequestsTest, CountsAreNotAskedWithAStatusHoldingAnError) {
    windows_.registerObject("flash", &window_, status_);
    maps_.registerObject("words", &mapped_.map, status_);
    devicewindow::SimulatedInterfaceProxy_deviceWindow windowProxy(&windows_);
    tStatus failed;
    failed.code = -1;

    // Even with a window and a map registered, a status already holding an error makes counts and
    // sizes return 0 and keeps its code.
    EXPECT_EQ(windowProxy.getWindowCount(failed), 0u);
    EXPECT_EQ(proxy_.getStorageMapCount(failed), 0u);
    EXPECT_EQ(windowProxy.getWindowSize("flash", 5, failed), 0u);
    EXPECT_EQ(failed.code, -1);
}

// The views of a simulated module combined as a composite combines them: the shared
// device-window view works on the composite's own dispatcher, which is built after the views.
class SimulatedModuleViews : public virtual kzregitools::SimulatedInterfaceProxy,
                             public virtual armki::SimulatedInterfaceProxy_arm,
                             public virtual devicewindow::SimulatedInterfaceProxy_deviceWindow,
                             public virtual storagemap::SimulatedInterfaceProxy_storageMap {
public:
    // Because the bases are virtual, these initializers in the most-derived class are the ones
    // that construct the shared device-window and storage-map parts.
    SimulatedModuleViews()
        : devicewindow::SimulatedInterfaceProxy_deviceWindow(&windows),
          storagemap::SimulatedInterfaceProxy_storageMap(&maps) {}

    SimulatedDeviceWindowDispatcher windows;
    SimulatedStorageMapDispatcher maps;
};

// getWindowCount asked through the storage-map view answers 1, so it reaches the window registered
// in module.windows through the shared device-window part; the generic view still refuses reads.
TEST_F(SimulatedRequestsTest, InACompositeTheWindowViewUsesTheCompositesDispatcher) {
    SimulatedModuleViews module;
    module.windows.registerObject("flash", &window_, status_);
    module.maps.registerObject("words", &mapped_.map, status_);
    kzhx6::iInterfaceProxy_storageMap& mapView = module;
    kzhx6::iInterfaceProxy_deviceWindow& windowView = module;
    kzhx6::nKZVOLD000::iInterfaceProxy& generic = module;

    EXPECT_EQ(mapView.getWindowCount(status_), 1u);
    EXPECT_EQ(windowView.getWindowSize("flash", 5, status_), 64u);
    EXPECT_EQ(mapView.getStorageMapCount(status_), 1u);
    EXPECT_EQ(status_.code, 0);
    generic.read(nullptr, 0, status_);
    EXPECT_EQ(status_.code, kUnsupported);
}

}  // namespace
