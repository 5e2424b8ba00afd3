/*
 * Checks the name registries that hand out device windows and storage maps. Objects are registered
 * and looked up by name, with an optional "_Ver" suffix that the map dispatcher checks against the
 * version range the map reports. Each call reports through a tStatus and does nothing when that
 * status already holds an error. The window tests share a fixture owning three simulated windows
 * that outlive any registration, and the map tests run one parameterized lookup per case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "deviceWindow/SimulatedDeviceWindow.h"
#include "kzRegiTools/DispatcherBase.h"
#include "kzRegiTools/RegistryObjects.h"
#include "deviceWindow/SimulatedDeviceWindowDispatcher.h"
#include "storageMap/SimulatedStorageMapDispatcher.h"
#include "kzRegiTools/StatusCodes.h"

namespace {

using devicewindow::DeviceWindow;
using devicewindow::SimulatedDeviceWindow;
using devicewindow::SimulatedDeviceWindowDispatcher;
using kzregitools::RegisteredVersions;
using kzregitools::RegistrationWrapper;
using nKZVOLDS100::tStatus;
using storagemap::SimulatedStorageMapDispatcher;
using storagemap::StorageMapInterface;

// A few erased windows to register.
class WindowsTest : public testing::Test {
protected:
    // The fixture's unique_ptrs own the windows; dispatchers only hold pointers to them.
    WindowsTest() {
        for (int i = 0; i < 3; ++i) {
            windows_.push_back(std::make_unique<SimulatedDeviceWindow>(16, status_));
        }
    }

    DeviceWindow* window(size_t index) { return windows_[index].get(); }

    // Uses a fresh status for each lookup, so an error left in status_ cannot stop it, and checks
    // the code expected, 0 by default.
    DeviceWindow* lookUp(const char* name, int64_t expectedCode = 0) {
        tStatus status;
        DeviceWindow* found = nullptr;
        dispatcher_.findObject(name, found, status);
        EXPECT_EQ(status.code, expectedCode) << name;
        return found;
    }

    tStatus status_;
    std::vector<std::unique_ptr<SimulatedDeviceWindow>> windows_;
    SimulatedDeviceWindowDispatcher dispatcher_;
};

// Duplicate names are kept: a lookup finds the first registration, and remove takes out only that
// one, after which the second is found.
TEST_F(WindowsTest, OneNameMayBeRegisteredTwiceAndTheFirstIsFound) {
    dispatcher_.registerObject("dup", window(0), status_);
    dispatcher_.registerObject("other", window(2), status_);
    dispatcher_.registerObject("dup", window(1), status_);
    ASSERT_EQ(status_.code, 0);
    EXPECT_EQ(dispatcher_.getCount(), 3u);
    EXPECT_EQ(lookUp("dup"), window(0));

    dispatcher_.remove("dup", status_);

    EXPECT_EQ(status_.code, 0);
    EXPECT_EQ(dispatcher_.getCount(), 2u);
    EXPECT_EQ(lookUp("dup"), window(1));
    EXPECT_EQ(lookUp("other"), window(2));
}

TEST_F(WindowsTest, NamesAreComparedExactly) {
    dispatcher_.registerObject("flash", window(0), status_);

    // Different letter case, a prefix, a trailing space, a longer name and the empty name all
    // miss.
    for (const char* name : {"Flash", "flas", "flash ", "flash2", ""}) {
        EXPECT_EQ(lookUp(name, kzregitools::kNameNotRegistered), nullptr);
    }
    EXPECT_EQ(lookUp("flash"), window(0));
}

// remove reports a null or absent name, and a status already holding -3 makes it do nothing, so
// "a" stays registered until the final take removes it; take reports nothing.
TEST_F(WindowsTest, RemovalReportsNullAndAbsentNamesWhileTakeStaysSilent) {
    dispatcher_.registerObject("a", window(0), status_);
    tStatus nullName;
    tStatus absent;
    tStatus heldError;
    heldError.code = -3;

    dispatcher_.remove(nullptr, nullName);
    dispatcher_.remove("b", absent);
    dispatcher_.remove("a", heldError);
    EXPECT_EQ(dispatcher_.take(nullptr), nullptr);
    EXPECT_EQ(dispatcher_.take("b"), nullptr);

    EXPECT_EQ(nullName.code, kzregitools::kNullPointer);
    EXPECT_EQ(absent.code, kzregitools::kNameNotRegistered);
    EXPECT_EQ(heldError.code, -3);
    EXPECT_EQ(dispatcher_.getCount(), 1u);

    EXPECT_EQ(dispatcher_.take("a"), nullptr);
    EXPECT_EQ(dispatcher_.getCount(), 0u);
}

// The dispatcher goes out of scope with "b" still registered and "a" removed, yet both windows
// still write and read.
TEST_F(WindowsTest, RemovingARegistrationLeavesTheObjectAlive) {
    {
        SimulatedDeviceWindowDispatcher dispatcher;
        dispatcher.registerObject("a", window(0), status_);
        dispatcher.registerObject("b", window(1), status_);
        dispatcher.remove("a", status_);
    }
    const uint8_t bytes[2] = {1, 2};
    uint8_t back[2] = {};
    window(0)->writeAndCommit(bytes, 0, 2, false, status_);
    window(1)->refreshAndRead(0, 2, back, status_);
    EXPECT_EQ(status_.code, 0);
}

TEST_F(WindowsTest, AFailedRegistrationRegistersNothing) {
    tStatus nullName;
    tStatus nullObject;
    tStatus heldError;
    heldError.code = -9;

    // None of the three calls registers anything, and the held -9 is left as it was.
    dispatcher_.registerObject(nullptr, window(0), nullName);
    dispatcher_.registerObject("a", nullptr, nullObject);
    dispatcher_.registerObject("a", window(0), heldError);

    EXPECT_EQ(nullName.code, kzregitools::kNullPointer);
    EXPECT_EQ(nullObject.code, kzregitools::kNullPointer);
    EXPECT_EQ(heldError.code, -9);
    EXPECT_EQ(dispatcher_.getCount(), 0u);
}

TEST_F(WindowsTest, AWindowHasNoVersion) {
    dispatcher_.registerObject("zpc3FlashWindow", window(0), status_);

    EXPECT_EQ(lookUp("zpc3FlashWindow"), window(0));
    // A window registered without a version refuses a versioned name but accepts the plain one.
    EXPECT_EQ(lookUp("zpc3FlashWindow_Ver1.0.0d1", kzregitools::kVersionNotRegistered), nullptr);
    // An empty version text is no version.
    EXPECT_EQ(lookUp("zpc3FlashWindow_Ver"), window(0));
}

// The lookup splits "My_Version" at its "_Ver", reads "sion" as the version text and refuses it,
// though the name was registered whole.
TEST_F(WindowsTest, TheFirstVerSplitsTheNameEvenInsideTheObjectsOwnName) {
    dispatcher_.registerObject("My_Version", window(0), status_);

    EXPECT_EQ(lookUp("My_Version", kzregitools::kVersionTextInvalid), nullptr);
}

// findObject's optional fourth argument gets the registration's recursive mutex: the same one for
// each lookup of a name, and a different one for another name.
TEST_F(WindowsTest, ALookupHandsOutTheRegistrationsOwnLock) {
    dispatcher_.registerObject("a", window(0), status_);
    dispatcher_.registerObject("b", window(1), status_);
    atut::RecursiveMutex* first = nullptr;
    atut::RecursiveMutex* again = nullptr;
    atut::RecursiveMutex* other = nullptr;
    DeviceWindow* found = nullptr;

    dispatcher_.findObject("a", found, status_, &first);
    dispatcher_.findObject("a", found, status_, &again);
    dispatcher_.findObject("b", found, status_, &other);

    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_TRUE(first->created());
}

TEST_F(WindowsTest, AFailedLookupLeavesTheOutputsAlone) {
    dispatcher_.registerObject("a", window(0), status_);
    // Preset to a registered window, so a write by the failed lookup would show.
    DeviceWindow* found = window(2);
    atut::RecursiveMutex* lock = nullptr;

    dispatcher_.findObject("a_Ver1.0.0d1", found, status_, &lock);

    EXPECT_EQ(status_.code, kzregitools::kVersionNotRegistered);
    EXPECT_EQ(found, window(2));
    EXPECT_EQ(lock, nullptr);
}

TEST_F(WindowsTest, NullNamesAreRefused) {
    DeviceWindow* found = nullptr;
    dispatcher_.findObject(nullptr, found, status_);
    EXPECT_EQ(status_.code, kzregitools::kNullPointer);

    tStatus names;
    dispatcher_.copyNames(nullptr, names);
    EXPECT_EQ(names.code, kzregitools::kNullPointer);
}

// getNamesLength counts the tab-joined names plus a terminator: 1 with none registered and 5 for
// "a\tbc"; getNames overwrites whatever the string held.
TEST_F(WindowsTest, NamesAreListedInRegistrationOrder) {
    kzhtl::vold::String names("stale", status_);
    EXPECT_EQ(dispatcher_.getNamesLength(), 1u);
    dispatcher_.getNames(names, status_);
    EXPECT_STREQ(names.c_str(), "");

    dispatcher_.registerObject("a", window(0), status_);
    dispatcher_.registerObject("bc", window(1), status_);
    dispatcher_.getNames(names, status_);

    EXPECT_EQ(dispatcher_.getNamesLength(), 5u);
    EXPECT_STREQ(names.c_str(), "a\tbc");
    EXPECT_EQ(status_.code, 0);
}

TEST_F(WindowsTest, CopiedNamesAreCutToTheirSlots) {
    // 70 characters is longer than a slot takes, so the copy keeps only the first 63.
    const std::string longName(70, 'n');
    dispatcher_.registerObject(longName.c_str(), window(0), status_);
    dispatcher_.registerObject("short", window(1), status_);
    // Two slots plus one sentinel 'x', which must stay unwritten.
    std::vector<char> buffer(2 * kzregitools::kNameSlotSize + 1, 'x');

    dispatcher_.copyNames(buffer.data(), status_);

    EXPECT_EQ(status_.code, 0);
    EXPECT_EQ(std::string(buffer.data()), longName.substr(0, 63));
    EXPECT_STREQ(buffer.data() + kzregitools::kNameSlotSize, "short");
    EXPECT_EQ(buffer.back(), 'x');
}

// The bare table stores the wrappers' addresses: a duplicate name is added, a null name is
// refused, and remove and take give back the first and second pointers without deleting the stack
// objects.
TEST(DispatcherBaseTest, TheTableNeverOwnsItsRegistrations) {
    using Wrapper = RegistrationWrapper<DeviceWindow>;
    tStatus status;
    Wrapper first(nullptr, RegisteredVersions{}, status);
    Wrapper second(nullptr, RegisteredVersions{}, status);
    kzregitools::DispatcherBase<Wrapper> table;
    table.add("x", &first, status);
    table.add("x", &second, status);
    tStatus nullName;
    table.add(nullptr, &first, nullName);

    EXPECT_EQ(table.remove("x", status), &first);
    EXPECT_EQ(table.take("x"), &second);
    EXPECT_EQ(table.getCount(), 0u);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(nullName.code, kzregitools::kNullPointer);
}

// Lookups of a map registered with the version texts it gives.
struct MapLookupCase {
    const char* version;
    const char* oldestCompatible;
    const char* name;
    // The status code expected from the lookup; found says whether the map is handed out as well.
    int64_t code;
    bool found;
};

// Lets gtest name a failing case by its lookup and the map's versions.
void PrintTo(const MapLookupCase& lookup, std::ostream* out) {
    *out << lookup.name << " of a map " << lookup.version << "/" << lookup.oldestCompatible;
}

class MapLookupTest : public testing::TestWithParam<MapLookupCase> {};

TEST_P(MapLookupTest, ChecksTheRequestedVersion) {
    const MapLookupCase& lookup = GetParam();
    kztest::WindowWithMap object(lookup.version, lookup.oldestCompatible);
    SimulatedStorageMapDispatcher dispatcher;
    dispatcher.registerObject("map", &object.map, object.status);
    ASSERT_EQ(object.status.code, 0);
    tStatus status;
    StorageMapInterface* found = nullptr;

    dispatcher.findObject(lookup.name, found, status);

    EXPECT_EQ(status.code, lookup.code);
    EXPECT_EQ(found, lookup.found ? &object.map : nullptr);
}

constexpr int64_t kOlder = kzregitools::kVersionIncompatible;
constexpr int64_t kNewer = kzregitools::kVersionNewerThanObject;

// The plain name of a versioned map needs a version. A request above the map's own version gets
// the map along with kNewer, and one below the oldest compatible version is refused with kOlder.
// "100d1" is accepted as a match, and a map with empty version texts takes only the plain name.
// Since 2.0.0b0 counts as newer than 2.0.0d3, a b stage ranks after a d stage.
INSTANTIATE_TEST_SUITE_P(
    Names, MapLookupTest,
    testing::Values(
        MapLookupCase{"1.0.0d1", "1.0.0d1", "map", kzregitools::kVersionRequired, false},
        MapLookupCase{"1.0.0d1", "1.0.0d1", "map_Ver1.0.0d1", 0, true},
        MapLookupCase{"1.0.0d1", "1.0.0d1", "map_Ver1.0.0d2", kNewer, true},
        MapLookupCase{"1.0.0d1", "1.0.0d1", "map_Ver0.9.0f5", kOlder, false},
        MapLookupCase{"1.0.0d1", "1.0.0d1", "map_Ver100d1", 0, true},
        MapLookupCase{"1.0.0d1", "1.0.0d1", "map_Ver", kzregitools::kVersionRequired, false},
        MapLookupCase{"1.0.0d1", "1.0.0d1", "map_Ver1.0.0x1", kzregitools::kVersionTextInvalid,
                      false},
        MapLookupCase{"1.0.0d1", "1.0.0d1", "map_Ver1.16.0d0", kzregitools::kVersionPartOutOfRange,
                      false},
        MapLookupCase{"1.0.0d1", "1.0.0d1", "Map_Ver1.0.0d1", kzregitools::kNameNotRegistered,
                      false},
        MapLookupCase{"2.0.0d3", "1.0.0d1", "map_Ver1.5.0f7", 0, true},
        MapLookupCase{"2.0.0d3", "1.0.0d1", "map_Ver2.0.0b0", kNewer, true},
        MapLookupCase{"", "", "map", 0, true},
        MapLookupCase{"", "", "map_Ver1.0.0d1", kzregitools::kVersionNotRegistered, false}));

// A map whose own version or oldest compatible version is not valid text is not registered, and
// the status says why.
TEST(MapRegistrationTest, AMapWithABadVersionTextIsNotRegistered) {
    for (const auto& texts : {std::pair<const char*, const char*>{"1.0", "1.0.0d1"},
                              std::pair<const char*, const char*>{"1.0.0d1", "old"}}) {
        kztest::WindowWithMap object(texts.first, texts.second);
        SimulatedStorageMapDispatcher dispatcher;

        dispatcher.registerObject("map", &object.map, object.status);

        EXPECT_EQ(object.status.code, kzregitools::kVersionTextInvalid) << texts.first;
        EXPECT_EQ(dispatcher.getCount(), 0u);
    }
}

}  // namespace
