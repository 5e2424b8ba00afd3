/*
 * Checks RelayDriveBookkeeper and PowerUsageTracker against a relay-state buffer. The bookkeeper
 * both reads and writes that buffer. filter keeps only the actions that change a relay and writes
 * each change into the buffer as it goes. It refuses a close that would leave more relays closed
 * than the limit, and the refusal carries the limit and the attempted count as ordered usage data.
 * PowerUsageTracker counts non-zero state bytes as closed relays and refuses an acquire beyond its
 * limit.
 */
#include "sass/command/RelayDriveBookkeeper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "RelayStatesBuffer.h"
#include "sass/command/CommandErrors.h"
#include "sass/command/PowerUsageTracker.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

// Builds one usage entry as JSON text, with the value written as a decimal string and its type
// named beside it; a value of 3 appears as "value":"3".
std::string usageEntry(const char* usage, uint64_t value) {
    return std::string(R"({"type":"usage","usage":")") + usage + R"(","value":")" +
           std::to_string(value) + R"(","value_type":"uint64_t"})";
}

// This is the expected data of a drive-limit refusal: the limit entry first, then the number of
// closed relays the refused close would have made.
std::string driveLimitData(uint64_t limit, uint64_t attempted) {
    return "[" + usageEntry("kUsageTypeSimultaneousRelayDriveLimit", limit) + "," +
           usageEntry("kUsageTypeSimultaneousRelaysAttemptedDriven", attempted) + "]";
}

struct FilterCase {
    const char* name;
    std::vector<uint8_t> states;
    uint64_t limit;
    RelayActions actions;
    RelayActions kept;
    std::vector<uint8_t> statesAfter;
};

class DriveFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(DriveFilterTest, KeepsOnlyChangesAndRecordsThem) {
    const FilterCase& c = GetParam();
    kztest::RelayStatesBuffer relays(c.states);
    RelayDriveBookkeeper bookkeeper(relays.view(), c.limit);
    // filter returns the kept actions and writes each change into the buffer, which statesAfter
    // checks.
    EXPECT_EQ(bookkeeper.filter(c.actions), c.kept);
    EXPECT_EQ(relays.states(), c.statesAfter);
}

// Each case is one filter call. In AnEarlierOpenMakesRoomForAClose, relays 0 and 1 are closed
// under a limit of 2, so the open of 0 drops the count to one before the close of 2 brings it back
// to two. In ASecondCloseOfOneRelayInOneListIsDropped, the first close has already recorded relay
// 1 as closed, so the second one is not a change.
INSTANTIATE_TEST_SUITE_P(
    Filter, DriveFilterTest,
    testing::Values(
        FilterCase{"OpeningAnOpenRelayDoesNothing", {0, 0}, 2, {RelayAction::open(1)}, {}, {0, 0}},
        FilterCase{
            "ClosingAClosedRelayDoesNothing", {1, 0}, 2, {RelayAction::close(0)}, {}, {1, 0}},
        FilterCase{"ChangesPassAndAreRecorded",
                   {1, 0, 0},
                   3,
                   {RelayAction::open(0), RelayAction::close(2)},
                   {RelayAction::open(0), RelayAction::close(2)},
                   {0, 0, 1}},
        FilterCase{"ASecondCloseOfOneRelayInOneListIsDropped",
                   {0, 0},
                   2,
                   {RelayAction::close(1), RelayAction::close(1)},
                   {RelayAction::close(1)},
                   {0, 1}},
        FilterCase{"BoundariesAndWaitsPass",
                   {0},
                   1,
                   {RelayAction::boundary(), RelayAction::wait(10)},
                   {RelayAction::boundary(), RelayAction::wait(10)},
                   {0}},
        FilterCase{"UnknownKindsAreDropped", {0}, 1, {RelayAction{7, 0, 0}}, {}, {0}},
        FilterCase{"AnEarlierOpenMakesRoomForAClose",
                   {1, 1, 0},
                   2,
                   {RelayAction::open(0), RelayAction::close(2)},
                   {RelayAction::open(0), RelayAction::close(2)},
                   {0, 1, 1}}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST(DriveLimitTest, OneCloseBeyondTheLimitIsRefusedWithLimitAndAttempt) {
    kztest::RelayStatesBuffer relays({1, 1, 1, 0, 0});
    // With three relays closed and a limit of 3, closing relay 3 would make four, and the refusal
    // reports limit 3 and attempted 4.
    RelayDriveBookkeeper bookkeeper(relays.view(), 3);
    const kztest::RaisedError error =
        kztest::raisedBy([&] { bookkeeper.filter({RelayAction::close(3)}); });
    EXPECT_EQ(error.code, seas_constants::ERR_CANNOT_EXCEED_RELAY_DRIVE_LIMIT);
    EXPECT_EQ(error.errorConstant, "seas_constants::ERR_CANNOT_EXCEED_RELAY_DRIVE_LIMIT");
    EXPECT_EQ(error.component, "kzhx6");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData, driveLimitData(3, 4));
}

TEST(DriveLimitTest, ChangesBeforeTheRefusalStayInTheStates) {
    // The caller's lock ends without commit, which drops them.
    kztest::RelayStatesBuffer relays({0, 0, 0, 1});
    // The open of 3 leaves no relay closed. Closes of 0 and 1 reach the limit of 2, and the close
    // of 2 would make three, so it throws after 0 and 1 are already recorded.
    RelayDriveBookkeeper bookkeeper(relays.view(), 2);
    EXPECT_TRUE(kztest::raisedBy([&] {
                    bookkeeper.filter({RelayAction::open(3), RelayAction::close(0),
                                       RelayAction::close(1), RelayAction::close(2)});
                }).thrown);
    EXPECT_EQ(relays.states(), (std::vector<uint8_t>{1, 1, 0, 0}));
}

TEST(DriveLimitTest, InfiniteDriveRefusesNoClose) {
    kztest::RelayStatesBuffer relays({0, 0, 0, 0});
    RelayDriveBookkeeper bookkeeper(relays.view(), 1);
    bookkeeper.setInfinite(true);
    const RelayActions closes{RelayAction::close(0), RelayAction::close(1), RelayAction::close(2),
                              RelayAction::close(3)};
    EXPECT_EQ(bookkeeper.filter(closes), closes);
    EXPECT_EQ(relays.states(), (std::vector<uint8_t>{1, 1, 1, 1}));
}

TEST(DriveLimitTest, AfterInfiniteDriveEndsMoreClosedRelaysThanTheLimitLetNoneClose) {
    kztest::RelayStatesBuffer relays({0, 0, 0, 0});
    RelayDriveBookkeeper bookkeeper(relays.view(), 1);
    bookkeeper.setInfinite(true);
    bookkeeper.filter({RelayAction::close(0), RelayAction::close(1), RelayAction::close(2)});
    bookkeeper.setInfinite(false);

    // Three relays remain closed after infinite drive ends, so under a limit of 1 the next close
    // is refused with an attempted count of four.
    const kztest::RaisedError error =
        kztest::raisedBy([&] { bookkeeper.filter({RelayAction::close(3)}); });
    EXPECT_EQ(error.code, seas_constants::ERR_CANNOT_EXCEED_RELAY_DRIVE_LIMIT);
    EXPECT_EQ(error.orderedData, driveLimitData(1, 4));
    EXPECT_EQ(relays.states(), (std::vector<uint8_t>{1, 1, 1, 0}));

    // Opens still pass, and below the limit closes do again.
    bookkeeper.filter({RelayAction::open(0), RelayAction::open(1), RelayAction::open(2)});
    EXPECT_EQ(bookkeeper.filter({RelayAction::close(3)}), RelayActions{RelayAction::close(3)});
}

TEST(PowerUsageTrackerTest, CountsFromTheClosedRelays) {
    kztest::RelayStatesBuffer relays({0, 2, 1, 0});
    // Relays 1 and 2 hold non-zero bytes, so the tracker starts at two under a limit of three.
    PowerUsageTracker tracker(3, relays.view());
    EXPECT_EQ(tracker.current(), 2u);
    tracker.acquire();
    EXPECT_EQ(tracker.current(), 3u);
    // A fourth relay would pass the limit. The refused acquire leaves the count at three, since
    // the release and acquire that follow end at three without throwing.
    EXPECT_TRUE(kztest::raisedBy([&] { tracker.acquire(); }).thrown);
    tracker.release();
    tracker.acquire();
    EXPECT_EQ(tracker.current(), 3u);
}

// Every byte value that is not 0 counts as closed, at any place of a block of any length,
// including the places after the last whole group of eight.
TEST(PowerUsageTrackerTest, CountsEveryNonZeroByteAsClosed) {
    for (size_t length = 1; length <= 41; ++length) {
        for (const uint8_t closed : {1, 2, 0x7F, 0x80, 0x81, 0xFE, 0xFF}) {
            std::vector<uint8_t> states(length, 0);
            uint64_t expected = 0;
            // The index steps by 1 + index % 3, so length 5 marks 0, 1, 3 and 4 and expects four.
            for (size_t index = 0; index < length; index += 1 + index % 3) {
                states[index] = closed;
                ++expected;
            }
            kztest::RelayStatesBuffer relays(states);
            const PowerUsageTracker tracker(std::numeric_limits<uint64_t>::max(), relays.view());
            EXPECT_EQ(tracker.current(), expected) << "length " << length << " byte " << +closed;
        }
    }
}

TEST(PowerUsageTrackerTest, ALimitOfZeroRefusesTheFirstClose) {
    kztest::RelayStatesBuffer relays({0});
    PowerUsageTracker tracker(0, relays.view());
    // With a limit of zero, the first acquire attempts one closed relay and is refused.
    const kztest::RaisedError error = kztest::raisedBy([&] { tracker.acquire(); });
    EXPECT_EQ(error.orderedData, driveLimitData(0, 1));
}

TEST(PowerUsageTrackerTest, TheLargestLimitNeverRefuses) {
    kztest::RelayStatesBuffer relays({1});
    PowerUsageTracker tracker(std::numeric_limits<uint64_t>::max(), relays.view());
    for (int i = 0; i < 1000; ++i) {
        tracker.acquire();
    }
    // One closed relay from the buffer plus 1000 acquires.
    EXPECT_EQ(tracker.current(), 1001u);
}

}  // namespace
}  // namespace sass
