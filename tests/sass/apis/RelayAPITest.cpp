// Relays driven by name, their names and positions, on a stand-in module.
#include "sass/apis/RelayAPI.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RelayModuleFixture.h"
#include "sass/apis/RelayOperationErrors.h"
#include "sass/command/CommandErrors.h"
#include "sass/utility/ErrorCodes.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

using kztest::raisedBy;
using relaytest::RelayModuleTest;
using swtest::kApplyWord;
using swtest::relayWord;

// Three calls in a row: close K0 and KA1, close K0 again, then open K0. Each call releases the
// buffer lock once, and every release commits even when nothing changed.
TEST_F(RelayModuleTest, ControlSendsOneWordPerChangedRelayCommitted) {
    // Names are matched without regard to case and with the spaces after commas dropped. Each
    // relay that changes becomes one relayWord, with 1 for close and 0 for open. kApplyWord ends
    // the update.
    relays().relayControl("k0, KA1", kRelayActionClose);
    // The same relay twice in one list, already closed, gives no relay word and no apply word.
    relays().relayControl("K0,k0", kRelayActionClose);
    relays().relayControl("k0", kRelayActionOpen);

    // Only releases since the fixture's forget() are recorded, so the reset done in set-up does
    // not count here.
    const std::vector<swtest::Unlock> unlocks = module_.unlocks();
    ASSERT_EQ(unlocks.size(), 3u);
    EXPECT_EQ(unlocks[0].words,
              (std::vector<uint32_t>{relayWord(hardwareId("K0"), 1),
                                     relayWord(hardwareId("KA1"), 1), kApplyWord}));
    // Relays already closed produce nothing; the empty update still commits.
    EXPECT_TRUE(unlocks[1].words.empty());
    // Opening K0 sends its hardware id with 0, followed by the apply word.
    EXPECT_EQ(unlocks[2].words,
              (std::vector<uint32_t>{relayWord(hardwareId("K0"), 0), kApplyWord}));
    for (const swtest::Unlock& unlock : unlocks) {
        EXPECT_TRUE(unlock.commit);
    }
    // Read after the unlocks were copied, so the lock this read takes is not among the three
    // checked above. K1 was never named and reads open.
    EXPECT_EQ(positions("k0, ka1, K1", 3),
              (std::vector<int32_t>{kRelayPositionOpen, kRelayPositionClosed, kRelayPositionOpen}));
}

// KJ0 is named twice and reads closed both times. The values are whatever the topology reset left
// on the wiring relays.
TEST_F(RelayModuleTest, PositionsAreReadUnderALockReleasedWithoutCommit) {
    EXPECT_EQ(positions("KJ0,KJ7,kj14,kj0", 4),
              (std::vector<int32_t>{kRelayPositionClosed, kRelayPositionOpen, kRelayPositionClosed,
                                    kRelayPositionClosed}));
    const std::vector<swtest::Unlock> unlocks = module_.unlocks();
    ASSERT_EQ(unlocks.size(), 1u);
    // A read-only request releases its lock without commit and sends no words.
    EXPECT_FALSE(unlocks[0].commit);
    EXPECT_TRUE(unlocks[0].words.empty());
}

// One call that must be refused, with the error code it must raise.
struct RefusedRequest {
    const char* list;
    int32_t action;  // 0: ask for positions instead
    // Compared with the raised error's code.
    int32_t code;
};

class RefusedRelayRequestTest : public RelayModuleTest,
                                public testing::WithParamInterface<RefusedRequest> {};

// The lock grant count must be unchanged, so each refusal happens before a lock is asked for.
TEST_P(RefusedRelayRequestTest, TakesNoLock) {
    const uint64_t grants = module_.control().lockGrants();
    const auto error = raisedBy([&] {
        // Action 0 selects the positions query, always with a null array.
        if (GetParam().action == 0) {
            relays().getRelayPositions(GetParam().list, nullptr);
        } else {
            relays().relayControl(GetParam().list, GetParam().action);
        }
    });
    EXPECT_EQ(error.code, GetParam().code);
    EXPECT_EQ(module_.control().lockGrants(), grants);
}

// Actions 22 and 19 are neither open nor close. The case with a null list and action 19 still
// gives ERR_INVALID_VALUE, so the action is checked before the list. A blank list is an invalid
// value. "k0," ends in an empty name, which is reported as an unknown relay name, as is "kx".
INSTANTIATE_TEST_SUITE_P(
    Requests, RefusedRelayRequestTest,
    testing::Values(RefusedRequest{"k0", 22, seas_constants::ERR_INVALID_VALUE},
                    RefusedRequest{nullptr, 19, seas_constants::ERR_INVALID_VALUE},
                    RefusedRequest{nullptr, kRelayActionClose, seas_constants::ERR_NULL_POINTER},
                    RefusedRequest{" ", kRelayActionOpen, seas_constants::ERR_INVALID_VALUE},
                    RefusedRequest{"k0,", kRelayActionClose, kUnknownRelayNameCode},
                    RefusedRequest{"k0, kx", kRelayActionClose, kUnknownRelayNameCode},
                    // A null positions array is refused before the list is read.
                    RefusedRequest{"k0,", 0, seas_constants::ERR_NULL_POINTER}));

// Unlike the null counts array, this null-pointer error carries no ordered data entries.
TEST_F(RelayModuleTest, ANullPositionsArrayCarriesNoEntries) {
    const auto error = raisedBy([&] { relays().getRelayPositions("k0", nullptr); });
    EXPECT_EQ(error.errorConstant, "seas_constants::ERR_NULL_POINTER");
    EXPECT_EQ(error.orderedData, "[]");
}

// The module's 14 wiring relays are closed; one more close is allowed.
class DriveLimitTest : public RelayModuleTest {
protected:
    // A drive limit of 15: closing k0 and k1 together would make 16 relays closed.
    DriveLimitTest() : RelayModuleTest(15) {}
};

TEST_F(DriveLimitTest, ClosingPastTheLimitCommitsNothing) {
    // The limit is checked against the whole list, so neither relay in it is closed.
    const auto error = raisedBy([&] { relays().relayControl("k0, k1", kRelayActionClose); });

    EXPECT_EQ(error.code, seas_constants::ERR_CANNOT_EXCEED_RELAY_DRIVE_LIMIT);
    const std::vector<swtest::Unlock> unlocks = module_.unlocks();
    // One lock was taken and released without commit, and k0 still reads open.
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_FALSE(unlocks[0].commit);
    EXPECT_EQ(positions("k0", 1), (std::vector<int32_t>{kRelayPositionOpen}));
    // Opening a wiring relay makes room for both.
    relays().relayControl("kj0", kRelayActionOpen);
    // With KJ0 open, 13 wiring relays plus k0 and k1 come to 15, which is within the limit.
    relays().relayControl("k0, k1", kRelayActionClose);
    EXPECT_EQ(positions("k0,k1", 2),
              (std::vector<int32_t>{kRelayPositionClosed, kRelayPositionClosed}));
}

// getRelayName numbers relays from 1, so index n reads table entry n - 1. needed counts the
// terminating null, so a name of 3 characters needs 4. Neither lookups nor refusals take a lock.
TEST_F(RelayModuleTest, NamesAreNumberedFromOneWithoutALock) {
    const uint64_t grants = module_.control().lockGrants();
    const size_t count = relayTable().size();
    for (const uint64_t index : {uint64_t{1}, uint64_t{count}}) {
        char name[16] = {};
        size_t needed = 0;
        relays().getRelayName(index, sizeof name, &needed, name);
        EXPECT_EQ(name, relayTable().nameOf(index - 1));
        EXPECT_EQ(needed, relayTable().nameOf(index - 1).size() + 1);
    }
    size_t needed = 0;
    // A buffer size of 0 with a null buffer only reports the size needed.
    relays().getRelayName(1, 0, &needed, nullptr);
    EXPECT_EQ(needed, relayTable().nameOf(0).size() + 1);

    // Index 0 and count + 1 are just outside the range 1 to count.
    for (const uint64_t index : {uint64_t{0}, uint64_t{count + 1}}) {
        char name[16] = {};
        const auto error =
            raisedBy([&] { relays().getRelayName(index, sizeof name, &needed, name); });
        EXPECT_EQ(error.code, seas_constants::ERR_INVALID_VALUE);
        // The refused index is echoed as a uint64_t usage value.
        EXPECT_EQ(error.orderedData,
                  R"([{"type":"usage","usage":"kUsageTypeInvalidValue","value":")" +
                      std::to_string(index) + R"(","value_type":"uint64_t"}])");
    }
    EXPECT_EQ(module_.control().lockGrants(), grants);
}

}  // namespace
}  // namespace sass
