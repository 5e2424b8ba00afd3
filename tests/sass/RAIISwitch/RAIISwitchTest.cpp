// Mapping a module's switch-state buffer into a session, and the check of its layout under every
// later lock.
#include "sass/RAIISwitch/RAIISwitch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kzhx6/session/ResetToTopology.h"
#include "sass/RAIISwitch/RAIISwitchErrors.h"
#include "sass/RAIISwitch/SwitchModules.h"
#include "sass/switchstate/SwitchStateErrors.h"
#include "sass/switchstate/SwitchStateLayout.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

using kzhx6::nKZVOLD000::MemoryMapping;
using kztest::raisedBy;
using nKZVOLDS100::tStatus;
using swtest::capabilitiesOf;
using swtest::RecordingSimulatedModule;

constexpr uint32_t kModel = 6630;
constexpr char kTopology[] = "6630/Quad 4x1 Mux";
// R, N and K of that topology.
constexpr size_t kRelays = 12;
constexpr size_t kChannels = 20;

// Changes the module's buffer as another process would: under a lock of the module itself,
// committed.
using BufferChange =
    std::function<void(SimulatedInterfaceProxy_switch& module, uint8_t* bytes, uint32_t size)>;

// Takes the module's own lock and maps window 1 over the buffer's current size. It then applies
// the change and commits, as another process would. If the map fails, ASSERT_EQ returns from this
// helper before the change is applied.
void commitChange(SimulatedInterfaceProxy_switch& module, const BufferChange& change) {
    AutoSwitchStateBufferLock lock(&module, false);
    tStatus status;
    const uint32_t size = module.getSwitchStateBufferSize(status);
    MemoryMapping mapping;
    auto* bytes = static_cast<uint8_t*>(module.map(1, size, 1, mapping, status));
    ASSERT_EQ(status.code, 0);
    change(module, bytes, size);
    lock.commit();
    lock.release();
}

// memcpy stores the value at any byte offset, whatever its alignment, in host byte order.
void store32(uint8_t* at, uint32_t value) {
    std::memcpy(at, &value, sizeof value);
}
void store16(uint8_t* at, uint16_t value) {
    std::memcpy(at, &value, sizeof value);
}

// A simulated module set to the small multiplexer.
class MappingTest : public testing::Test {
protected:
    // Every test starts from a module already reset to the small multiplexer.
    MappingTest() { kzhx6::resetToTopology(module_, capabilitiesOf(kModel), kTopology); }

    RecordingSimulatedModule module_;
};

// A module never reset is locked once, then released without commit and with no command words. It
// is never mapped, and the constructor raises ERR_NOT_INITIALIZED.
TEST_F(MappingTest, ABufferNeverResetIsRefusedAfterOneLock) {
    RecordingSimulatedModule fresh;
    const auto error = raisedBy([&] { RAIISwitch raii(&fresh, capabilitiesOf(kModel)); });

    EXPECT_EQ(error.code, seas_constants::ERR_NOT_INITIALIZED);
    EXPECT_EQ(error.errorConstant, "seas_constants::ERR_NOT_INITIALIZED");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData,
              "[" +
                  kztest::commentEntry("You tried to use RAIISwitch with an unitialized "
                                       "SwitchStateBuffer - Reset the Switch") +
                  "]");
    EXPECT_EQ(fresh.locks, 1);
    ASSERT_EQ(fresh.unlocks.size(), 1u);
    EXPECT_FALSE(fresh.unlocks[0].commit);
    EXPECT_TRUE(fresh.unlocks[0].words.empty());
    EXPECT_EQ(fresh.maps, 0);
    EXPECT_FALSE(fresh.isLocked());
}

// When the map is refused, the module reports the resource as not found. RAIISwitch raises an
// invalid device session error and writes a line to stderr, and the lock is still released without
// commit.
TEST_F(MappingTest, AFailedMapIsAnInvalidSessionAndTheDebugLineSaysSo) {
    module_.failMaps = true;
    testing::internal::CaptureStderr();
    const auto error = raisedBy([&] { RAIISwitch raii(&module_, capabilitiesOf(kModel)); });
    const std::string printed = testing::internal::GetCapturedStderr();

    EXPECT_EQ(error.code, kzpql::kErrorInvalidDeviceSession);
    EXPECT_EQ(error.errorConstant, "kzpql::kErrorInvalidDeviceSession");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData, "[]");
    EXPECT_NE(printed.find("Error when calling into mapMemory, throwing "
                           "kErrorInvalidDeviceSession"),
              std::string::npos);
    EXPECT_FALSE(module_.isLocked());
    EXPECT_FALSE(module_.unlocks.back().commit);
}

// Construction takes the lock and releases it without commit, but the mapping stays until raii is
// destroyed. That is why the unmap count rises only after this scope.
TEST_F(MappingTest, MapsTheNamedTopologyUnderALockItReleasesWithoutCommit) {
    const size_t unlocksBefore = module_.unlocks.size();
    const int unmapsBefore = module_.unmaps;
    {
        RAIISwitch raii(&module_, capabilitiesOf(kModel));
        EXPECT_EQ(raii.layout().topologyName, kTopology);
        EXPECT_EQ(
            raii.layout().size,
            computeSwitchStateSize(kRelays, kChannels, raii.topology().connectionList.size()));
        EXPECT_EQ(raii.relays().size(), kRelays);
        EXPECT_EQ(raii.topology().channelNames.size(), kChannels);
        EXPECT_EQ(raii.switchState().relayStates.size(), kRelays);
        EXPECT_STREQ(raii.switchState().name.c_str(), kTopology);
        ASSERT_EQ(module_.unlocks.size(), unlocksBefore + 1);
        EXPECT_FALSE(module_.unlocks.back().commit);
        EXPECT_FALSE(module_.isLocked());
        EXPECT_EQ(module_.unmaps, unmapsBefore);
    }
    EXPECT_EQ(module_.unmaps, unmapsBefore + 1);
}

// name labels the test instance, change is committed to the buffer before mapping, and code is the
// error the mapping must raise.
struct MappingRefusal {
    const char* name;
    BufferChange change;
    int32_t code;
};

class MappingRefusalTest : public MappingTest,
                           public testing::WithParamInterface<MappingRefusal> {};

// Equal map and unmap counts show that the refused constructor undid every mapping it made.
TEST_P(MappingRefusalTest, LeavesNothingMappedAndTheLockFree) {
    commitChange(module_, GetParam().change);
    const int mapsBefore = module_.maps;
    const int unmapsBefore = module_.unmaps;

    const auto error = raisedBy([&] { RAIISwitch raii(&module_, capabilitiesOf(kModel)); });

    EXPECT_EQ(error.code, GetParam().code);
    EXPECT_EQ(module_.maps - mapsBefore, module_.unmaps - unmapsBefore);
    EXPECT_FALSE(module_.isLocked());
}

const MappingRefusal kMappingRefusals[] = {
    {"NameOfNoTopology",
     [](SimulatedInterfaceProxy_switch&, uint8_t* bytes, uint32_t) {
         // The name begins with the real topology name but goes on past it, so it names no
         // topology.
         std::strcpy(reinterpret_cast<char*>(bytes), "6630/Quad 4x1 Mux/../x");
     },
     seas_constants::ERR_NOT_INITIALIZED},
    {"NameOfAnotherModelsTopology",
     [](SimulatedInterfaceProxy_switch&, uint8_t* bytes, uint32_t) {
         // A topology of model 6631 is refused by a session for model 6630.
         std::strcpy(reinterpret_cast<char*>(bytes), "6631/Dual 8x1 Mux");
     },
     seas_constants::ERR_NOT_INITIALIZED},
    {"NameWithoutTerminator",
     [](SimulatedInterfaceProxy_switch&, uint8_t* bytes, uint32_t) {
         // No terminator lies within the name's capacity, which gives the malformed-string error
         // rather than ERR_NOT_INITIALIZED.
         std::memset(bytes, 'x', kTopologyNameCapacity);
     },
     errorStringArrayWrapperMalformedString},
    {"BufferLargerThanItsTopology",
     [](SimulatedInterfaceProxy_switch& module, uint8_t*, uint32_t size) {
         tStatus status;
         // The buffer is made one byte larger than its topology needs.
         module.setSwitchStateBufferSize(size + 1, status);
     },
     seas_constants::ERR_NOT_INITIALIZED},
    {"FewerRelayStatesThanRelays",
     [](SimulatedInterfaceProxy_switch&, uint8_t* bytes, uint32_t) {
         // A relay-state count of 11 for the 12 relays is refused as not initialized. A count of
         // 13, in the next case, raises a capacity error instead.
         store32(bytes + relayStatesOffset(), kRelays - 1);
     },
     seas_constants::ERR_NOT_INITIALIZED},
    {"MoreRelayStatesThanRelays",
     [](SimulatedInterfaceProxy_switch&, uint8_t* bytes, uint32_t) {
         store32(bytes + relayStatesOffset(), kRelays + 1);
     },
     errorBufferWrapperInsufficientCapacity},
    {"PreviousHopBeyondTheChannels",
     [](SimulatedInterfaceProxy_switch&, uint8_t* bytes, uint32_t) {
         // Writes the value 20 at this offset, which is one past the last channel index, 19.
         store16(bytes + channelStatesOffset(kRelays) + kCountSize + 1, kChannels);
     },
     seas_constants::ERR_NOT_INITIALIZED},
    {"StoredPathThroughAChannelBeyondTheChannels",
     [](SimulatedInterfaceProxy_switch&, uint8_t* bytes, uint32_t) {
         // Stores one path of two channels, 0 and 20. The second channel is out of range.
         uint8_t* paths = bytes + storedPathsOffset(kRelays, kChannels);
         store32(paths, 1);
         store32(paths + kCountSize, 2);
         store16(paths + 2 * kCountSize, 0);
         store16(paths + 2 * kCountSize + 2, kChannels);
     },
     seas_constants::ERR_NOT_INITIALIZED},
};

// Each instance is named after its entry's name field.
INSTANTIATE_TEST_SUITE_P(Buffers, MappingRefusalTest, testing::ValuesIn(kMappingRefusals),
                         [](const testing::TestParamInfo<MappingRefusal>& info) {
                             return std::string(info.param.name);
                         });

// A session whose buffer another party changes between two of its operations.
struct LaterChange {
    const char* name;
    BufferChange change;
    bool refused;
};

class LaterLockTest : public MappingTest, public testing::WithParamInterface<LaterChange> {};

// The session maps the buffer first, and only then is the change committed. A later lock through
// the session's proxy must either refuse the changed layout, releasing the lock without commit and
// with no words, or succeed.
TEST_P(LaterLockTest, RefusesAForeignLayoutAndLeavesTheLockFree) {
    RAIISwitch raii(&module_, capabilitiesOf(kModel));
    commitChange(module_, GetParam().change);
    const size_t unlocksBefore = module_.unlocks.size();

    if (GetParam().refused) {
        const auto error =
            raisedBy([&] { AutoSwitchStateBufferLock lock(raii.switchProxy(), false); });
        EXPECT_EQ(error.code, seas_constants::ERR_NOT_INITIALIZED);
        EXPECT_EQ(error.errorConstant, "seas_constants::ERR_NOT_INITIALIZED");
        EXPECT_EQ(error.component, "kzhx6");
        EXPECT_EQ(error.translator, "pqlator_kzSwitch");
        EXPECT_EQ(error.orderedData,
                  "[" +
                      kztest::commentEntry("The SwitchStateBuffer was reset to another layout "
                                           "since the session mapped it - Open the session again") +
                      "]");
        ASSERT_EQ(module_.unlocks.size(), unlocksBefore + 1);
        EXPECT_FALSE(module_.unlocks.back().commit);
        EXPECT_TRUE(module_.unlocks.back().words.empty());
    } else {
        AutoSwitchStateBufferLock lock(raii.switchProxy(), false);
        lock.release();
    }
    EXPECT_FALSE(module_.isLocked());
}

// A lock that found the layout once may trust it only while nothing but logged views wrote the
// state: every change above, made by another party after such a lock, is still seen.
TEST_P(LaterLockTest, RefusesAForeignLayoutAfterAnEarlierLockFoundItsOwn) {
    // This lock finds the layout unchanged before the other party's change, so the later lock must
    // still check it.
    RAIISwitch raii(&module_, capabilitiesOf(kModel));
    {
        AutoSwitchStateBufferLock lock(raii.switchProxy(), false);
        lock.release();
    }
    commitChange(module_, GetParam().change);

    if (GetParam().refused) {
        const auto error =
            raisedBy([&] { AutoSwitchStateBufferLock lock(raii.switchProxy(), false); });
        EXPECT_EQ(error.code, seas_constants::ERR_NOT_INITIALIZED);
    } else {
        AutoSwitchStateBufferLock lock(raii.switchProxy(), false);
        lock.release();
    }
    EXPECT_FALSE(module_.isLocked());
}

const LaterChange kLaterChanges[] = {
    {"Nothing", [](SimulatedInterfaceProxy_switch&, uint8_t*, uint32_t) {}, false},
    {"AConnectionRecorded",
     [](SimulatedInterfaceProxy_switch&, uint8_t* bytes, uint32_t) {
         // Stores a path through channels 1 and 16, both within range. This changes the state but
         // not the layout, so the session goes on.
         uint8_t* paths = bytes + storedPathsOffset(kRelays, kChannels);
         store32(paths, 1);
         store32(paths + kCountSize, 2);
         store16(paths + 2 * kCountSize, 1);
         store16(paths + 2 * kCountSize + 2, 16);
     },
     false},
    {"SizeChanged",
     [](SimulatedInterfaceProxy_switch& module, uint8_t*, uint32_t size) {
         tStatus status;
         // The buffer is made one byte smaller than the layout the session mapped.
         module.setSwitchStateBufferSize(size - 1, status);
     },
     true},
    {"NameChanged",
     [](SimulatedInterfaceProxy_switch&, uint8_t* bytes, uint32_t) { bytes[0] = '7'; }, true},
    {"RowCountChanged",
     [](SimulatedInterfaceProxy_switch&, uint8_t* bytes, uint32_t) {
         // The connection-state row count becomes 19 instead of 20.
         store32(bytes + connectionStatesOffset(kRelays, kChannels), kChannels - 1);
     },
     true},
    {"StoredPathsBeyondTheConnectionList",
     [](SimulatedInterfaceProxy_switch&, uint8_t* bytes, uint32_t) {
         // The stored-path count is set with every bit on.
         store32(bytes + storedPathsOffset(kRelays, kChannels), 0xFFFFFFFFu);
     },
     true},
    {"SourceChannelBeyondTheChannels",
     [](SimulatedInterfaceProxy_switch&, uint8_t* bytes, uint32_t) {
         // A source channel of 0x7FFF lies far beyond the 20 channels.
         store16(bytes + channelStatesOffset(kRelays) + kCountSize + 5 + 3, 0x7FFF);
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Buffers, LaterLockTest, testing::ValuesIn(kLaterChanges),
                         [](const testing::TestParamInfo<LaterChange>& info) {
                             return std::string(info.param.name);
                         });

// After a reset to another model's topology, the session's next connect is refused and leaves the
// lock free. A new mapping for that model reads the new topology name.
TEST_F(MappingTest, AResetToAnotherTopologyEndsTheSessionsUseOfTheBuffer) {
    swtest::Session session(module_, capabilitiesOf(kModel));
    session.channels.connect("ch1->com0");

    kzhx6::resetToTopology(module_, capabilitiesOf(6631), "6631/Dual 8x1 Mux");

    const auto error = raisedBy([&] { session.channels.connect("ch2->com0"); });
    EXPECT_EQ(error.code, seas_constants::ERR_NOT_INITIALIZED);
    EXPECT_FALSE(module_.isLocked());
    // The module keeps the other topology.
    RAIISwitch other(&module_, capabilitiesOf(6631));
    EXPECT_EQ(other.layout().topologyName, "6631/Dual 8x1 Mux");
}

TEST_F(MappingTest, AResetToTheSameTopologyKeepsTheSessionUsable) {
    swtest::Session session(module_, capabilitiesOf(kModel));
    session.channels.connect("ch1->com0");

    // A reset to the very topology the session mapped leaves the layout as it was, so the session
    // keeps working and reads back one stored path.
    kzhx6::resetToTopology(module_, capabilitiesOf(kModel), kTopology);

    session.channels.connect("ch2->com0");
    EXPECT_EQ(session.raii.switchState().storedPaths.size(), 1u);
}

TEST(StandinMappingTest, AResetFromAnotherOpeningIsSeenAtTheNextLock) {
    swtest::StandinModule module(kModel);
    kzhx6::resetToTopology(module.proxy(), capabilitiesOf(kModel), kTopology);
    swtest::Session session(module.proxy(), capabilitiesOf(kModel));
    session.relays.relayControl("S1_0", 21);

    // Another process's view of the same module.
    kzhx6::tInterfaceProxy_kzhx6 other;
    tStatus status;
    other.open(module.path().c_str(), status);
    ASSERT_EQ(status.code, 0);
    kzhx6::resetToTopology(other, capabilitiesOf(6632), "6632/16x1 Mux");

    const auto error = raisedBy([&] { session.relays.relayControl("S1_1", 21); });
    EXPECT_EQ(error.code, seas_constants::ERR_NOT_INITIALIZED);
    EXPECT_EQ(module.control().lockHolder(), 0);
}

}  // namespace
}  // namespace sass
