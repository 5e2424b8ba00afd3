// The relays' operation counters, on a stand-in module and a simulated one.
#include "sass/apis/RelayCountAPI.h"

#include <gtest/gtest.h>

#include <errno.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "RelayModuleFixture.h"
#include "kzvold/StatusCodes.h"
#include "sass/simulatedInterfaceProxy/SimulatedSwitchErrors.h"
#include "sass/utility/ErrorCodes.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

using kztest::raisedBy;
using relaytest::RelayModuleTest;

// Counts set on the control side by hardware id are read back by name, in list order. Writes go
// the other way. Neither reads nor writes take a lock.
TEST_F(RelayModuleTest, CountsAreReadAndWrittenByHardwareIdWithoutALock) {
    const uint64_t grants = module_.control().lockGrants();
    module_.control().setRelayCount(hardwareId("K0"), 7);
    module_.control().setRelayCount(hardwareId("KJ7"), 9);

    std::vector<uint32_t> counts(3);
    // The names mix case and spacing, and each count lands at its name's position in the array.
    session_->counts.getRelayCounts("k0, kj7,KJ0", counts.data());
    // KJ0 was closed once by the reset.
    EXPECT_EQ(counts, (std::vector<uint32_t>{7, 9, 1}));

    const std::vector<uint32_t> written{5, 6};
    session_->counts.setRelayCounts("k1,KA0", written.data());
    EXPECT_EQ(module_.control().relayCount(hardwareId("K1")), 5u);
    EXPECT_EQ(module_.control().relayCount(hardwareId("KA0")), 6u);
    EXPECT_EQ(module_.control().lockGrants(), grants);
}

// On both read and write, a null array is reported with the comment entry. That holds even when
// the list, "k0," or null, would itself be refused, so the array is checked first.
TEST_F(RelayModuleTest, ANullCountsArrayIsRefusedBeforeTheList) {
    const std::string expected = "[" + kztest::commentEntry("relayCounts ptr is null") + "]";
    // Answers are scripted per request code and used in order: the first kGetRelayCount returns 8
    // bytes starting with 42, and the second fails with EIO.
    const auto onRead = raisedBy([&] { session_->counts.getRelayCounts("k0,", nullptr); });
    const auto onWrite = raisedBy([&] { session_->counts.setRelayCounts(nullptr, nullptr); });
    for (const kztest::RaisedError& error : {onRead, onWrite}) {
        EXPECT_EQ(error.code, seas_constants::ERR_NULL_POINTER);
        EXPECT_EQ(error.orderedData, expected);
    }
}

TEST_F(RelayModuleTest, AFailingReadKeepsTheCountsReadBeforeIt) {
    kzdriver::ScriptedAnswer first;
    // The count occupies the first 4 bytes of the 8-byte output.
    first.output.assign(8, 0);
    const uint32_t value = 42;
    std::memcpy(first.output.data(), &value, sizeof value);
    kzdriver::scriptAnswer(module_.path(), kzhx6::request::kGetRelayCount, first);
    // The second scripted answer makes the k1 read fail.
    kzdriver::scriptAnswer(module_.path(), kzhx6::request::kGetRelayCount, {EIO, {}});

    // Slots that no read reaches keep this fill, so counts[2] shows the list stopped at the
    // failure.
    std::vector<uint32_t> counts(3, 0xAAAAAAAA);
    const auto error =
        raisedBy([&] { session_->counts.getRelayCounts("k0,k1,k2", counts.data()); });

    // EIO from the driver is reported as the kzvold I/O error.
    EXPECT_EQ(error.code, static_cast<int32_t>(nKZVOLDS100::kzvolderr_ioError));
    EXPECT_EQ(counts[0], 42u);
    EXPECT_EQ(counts[2], 0xAAAAAAAAu);
    kzdriver::clearScripts();
}

// On a simulated 6630 module, every count reads 0, replacing the 5 filled in beforehand, and
// writing is refused as not supported.
TEST(SimulatedRelayCountTest, ReadsZeroAndRefusesWrites) {
    swtest::RecordingSimulatedModule module;
    kzhx6::resetToTopology(module, swtest::capabilitiesOf(6630), "6630/Quad 4x1 Mux");
    swtest::Session session(module, swtest::capabilitiesOf(6630));

    std::vector<uint32_t> counts(2, 5);
    session.counts.getRelayCounts("S1_0, S2_1", counts.data());
    EXPECT_EQ(counts, (std::vector<uint32_t>{0, 0}));

    const auto error = raisedBy([&] { session.counts.setRelayCounts("S1_0", counts.data()); });
    EXPECT_EQ(error.code, ivierrors::ERR_FUNCTION_NOT_SUPPORTED);
}

}  // namespace
}  // namespace sass
