// Waiting for relays to settle and the debounce question, steered by the stand-in's settling
// answers on a clock that moves only when slept on.
#include <gtest/gtest.h>

#include <errno.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RelayModuleFixture.h"
#include "kzvold/StatusCodes.h"
#include "sass/apis/RelayOperationErrors.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

using kztest::raisedBy;
using relaytest::firstInputWords;
using relaytest::RelayModuleTest;
using relaytest::requestsSent;
namespace request = kzhx6::request;

// One settle wait: the budget given, the driver's scripted answers, and what must follow.
struct SettleScript {
    const char* name;
    uint32_t budget;                    // milliseconds
    std::vector<uint32_t> answers;      // the driver's milliseconds to go, in order
    std::vector<uint32_t> sleeps;       // expected
    std::vector<uint32_t> budgetsSent;  // expected remaining budgets of the requests
    bool timesOut;
};

class SettleScriptTest : public RelayModuleTest,
                         public testing::WithParamInterface<SettleScript> {};

// Each wait request carries the remaining budget and is answered with the milliseconds still to
// go. With a budget of 10000 and an answer of 250, the code sleeps 150. The clock then moves 150
// ms plus 1 ns, so the next request carries 9850. With a budget of 300 and an answer of 1000, it
// sleeps 300 and the next request carries 0.
TEST_P(SettleScriptTest, SleepsAndAsksAgainWithTheRemainingBudget) {
    kzdriver::scriptWaitForSettle(module_.path(), GetParam().answers);

    if (GetParam().timesOut) {
        const auto error = raisedBy([&] { relays().waitForSettle(GetParam().budget); });
        EXPECT_EQ(error.code, seas_constants::ERR_MAX_TIME_EXCEEDED);
    } else {
        relays().waitForSettle(GetParam().budget);
    }

    EXPECT_EQ(clock_.sleeps, GetParam().sleeps);
    // The first input word of each wait request is the budget it carried.
    EXPECT_EQ(firstInputWords(request::kWaitForSettle), GetParam().budgetsSent);
    // The boundary went out first, committed, as the only update.
    const std::vector<swtest::Unlock> unlocks = module_.unlocks();
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_EQ(unlocks[0].words, std::vector<uint32_t>{swtest::kBoundaryWord});
    EXPECT_TRUE(unlocks[0].commit);
    // Clears the scripted answers so they do not reach later tests.
    kzdriver::clearScripts();
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SettleScriptTest,
    testing::Values(
        SettleScript{"SettledAtOnce", 1000, {0}, {}, {1000}, false},
        SettleScript{"ShortAnswerAsksAgainAtOnce", 1000, {150, 0}, {}, {1000, 1000}, false},
        SettleScript{"LongAnswerSleepsTheBudgetLeft", 300, {1000, 0}, {300}, {300, 0}, false},
        SettleScript{"SleepsTheAnswerLessAMargin", 10000, {250, 0}, {150}, {10000, 9850}, false},
        SettleScript{"NoBudgetWhileSettling", 0, {500, 500}, {0}, {0, 0}, true},
        SettleScript{"BudgetSpentAfterSleeping", 300, {1000, 1000}, {300}, {300, 0}, true}),
    [](const testing::TestParamInfo<SettleScript>& info) { return std::string(info.param.name); });

// The settling time of 4321 set on the module is reported in the time-out, next to the budget of
// 0, with both marked as microseconds.
TEST_F(RelayModuleTest, ATimeOutNamesTheBudgetAndTheSettlingTime) {
    module_.control().setSettlingTime(4321);
    kzdriver::scriptWaitForSettle(module_.path(), {500, 500});

    const auto error = raisedBy([&] { relays().waitForSettle(0); });

    EXPECT_EQ(error.errorConstant, "seas_constants::ERR_MAX_TIME_EXCEEDED");
    EXPECT_EQ(
        error.orderedData,
        R"([{"type":"usage","usage":"sass_kUsageTypeTimeout","value":"0","value_type":"uint64_t"},)"
        R"({"type":"elaboration","usage":"sass_kAuxTermMicroseconds"},)"
        R"({"type":"usage","usage":"kUsageTypeCurrentSettlingTime","value":"4321",)"
        R"("value_type":"uint64_t"},)"
        R"({"type":"elaboration","usage":"sass_kAuxTermMicroseconds"}])");
    kzdriver::clearScripts();
}

TEST_F(RelayModuleTest, AFailingSettleRequestIsThePlatformError) {
    // EIO on the wait request is reported as the kzvold I/O error.
    kzdriver::scriptAnswer(module_.path(), request::kWaitForSettle, {EIO, {}});
    const auto error = raisedBy([&] { relays().waitForSettle(100); });
    EXPECT_EQ(error.code, static_cast<int32_t>(nKZVOLDS100::kzvolderr_ioError));
    kzdriver::clearScripts();
}

// A simulated module still gets the committed boundary, returns from the wait at once even with a
// budget of 0, and counts as debounced.
TEST(SimulatedSettleTest, ASimulatedModuleSettlesAtOnceAfterOneBoundary) {
    swtest::RecordingSimulatedModule module;
    kzhx6::resetToTopology(module, swtest::capabilitiesOf(6630), "6630/Quad 4x1 Mux");
    swtest::Session session(module, swtest::capabilitiesOf(6630));
    module.unlocks.clear();

    session.relays.waitForSettle(0);

    ASSERT_EQ(module.unlocks.size(), 1u);
    EXPECT_EQ(module.unlocks[0].words, std::vector<uint32_t>{swtest::kBoundaryWord});
    EXPECT_TRUE(module.unlocks[0].commit);
    EXPECT_TRUE(session.relays.isDebounced());
}

// The scripted isSettling answers in order, the expected result, and how many unlocks are
// expected.
struct DebounceScript {
    std::vector<bool> settling;
    bool debounced;
    size_t boundaries;
};

class DebounceTest : public RelayModuleTest, public testing::WithParamInterface<DebounceScript> {};

// From the cases: a first answer of true gives not debounced, with no boundary and one request. A
// first answer of false sends one boundary and asks again, and only a second false counts as
// debounced.
TEST_P(DebounceTest, AsksAgainAfterABoundaryOnlyWhenNotSettling) {
    kzdriver::scriptIsSettling(module_.path(), GetParam().settling);

    EXPECT_EQ(relays().isDebounced(), GetParam().debounced);

    EXPECT_EQ(module_.unlocks().size(), GetParam().boundaries);
    // Each scripted answer is used by exactly one request.
    EXPECT_EQ(requestsSent(request::kIsSettling), GetParam().settling.size());
    kzdriver::clearScripts();
}

INSTANTIATE_TEST_SUITE_P(Scripts, DebounceTest,
                         testing::Values(DebounceScript{{true}, false, 0},
                                         DebounceScript{{false, false}, true, 1},
                                         DebounceScript{{false, true}, false, 1}));

}  // namespace
}  // namespace sass
