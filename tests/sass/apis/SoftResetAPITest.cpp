// The soft reset: initial channels and relays, default settling time and channel usage, in one
// committed update.
#include "sass/apis/SoftResetAPI.h"

#include <gtest/gtest.h>

#include <errno.h>

#include <cstdint>
#include <vector>

#include "RelayModuleFixture.h"
#include "kzvold/StatusCodes.h"
#include "sass/switchstate/ChannelUsageAccessor.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

using kztest::raisedBy;
using relaytest::RelayModuleTest;

// Moves the state away from the defaults, then forgets the set-up so that only the reset's
// requests and releases are seen.
class SoftResetTest : public RelayModuleTest {
protected:
    // A connection, an extra relay, a source and a configuration channel, an odd settling time.
    SoftResetTest() {
        session_->channels.connect("ch0->com0");
        relays().relayControl("K40", kRelayActionClose);
        {
            // The lock is built with false, then committed before release so the usage changes are
            // written.
            AutoSwitchStateBufferLock lock(session_->raii.switchProxy(), false);
            SwitchState& state = session_->raii.switchState();
            ChannelUsageAccessor usage(&state.connectionStates, &state.channelStates);
            usage.setUsage(kSourceChannel, channel("ch5"));
            usage.setUsage(kConfigurationChannel, channel("ch70"));
            lock.commit();
            lock.release();
        }
        module_.control().setSettlingTime(1234);
        // Without this, the set-up's own releases would count in the tests' unlocks.
        forget();
    }

    ChannelIndex channel(const char* name) {
        return ChannelIndex(session_->raii.topology().channelNames.indexOf(name));
    }
    // Channel states that are not the default, read under a lock.
    size_t changedChannels() {
        // Read only: released without commit.
        AutoSwitchStateBufferLock lock(session_->raii.switchProxy(), false);
        size_t changed = 0;
        for (const ChannelState& state : session_->raii.switchState().channelStates) {
            // Any difference from a default-built ChannelState counts as a change.
            changed += state == ChannelState() ? 0 : 1;
        }
        lock.release();
        return changed;
    }
};

// The reset must make exactly one release, and it must be committed.
TEST_F(SoftResetTest, RestoresTheInitialStateInOneCommittedUpdate) {
    session_->softReset.softReset();

    const std::vector<swtest::Unlock> unlocks = module_.unlocks();
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_TRUE(unlocks[0].commit);
    // The wiring is opened with everything else, then closed again last.
    const Topology& topology = session_->raii.topology();
    const std::vector<uint32_t>& words = unlocks[0].words;
    // More words than the closes plus the apply word means something was opened before them.
    ASSERT_GT(words.size(), topology.initialCloseRelays.size() + 1);
    std::vector<uint32_t> closing;
    for (const uint64_t relay : topology.initialCloseRelays) {
        closing.push_back(swtest::relayWord(relayTable().hardwareIdOf(relay), 1));
    }
    closing.push_back(swtest::kApplyWord);
    // The update ends by closing each initial relay in topology order, followed by the apply word.
    EXPECT_EQ(std::vector<uint32_t>(words.end() - closing.size(), words.end()), closing);
    // The update begins by opening K0.
    EXPECT_EQ(words.front(), swtest::relayWord(hardwareId("K0"), 0));

    // Afterwards exactly the initial relays are closed, in the same order.
    const std::vector<uint64_t> closed = session_->closedRelays();
    EXPECT_EQ(std::vector<uint64_t>(closed.begin(), closed.end()),
              std::vector<uint64_t>(topology.initialCloseRelays.begin(),
                                    topology.initialCloseRelays.end()));
    // No channel is left changed, no path is stored, and the settling time is back to the model's
    // default.
    EXPECT_EQ(changedChannels(), 0u);
    EXPECT_EQ(session_->raii.switchState().storedPaths.size(), 0u);
    EXPECT_EQ(module_.control().settlingTime(),
              static_cast<uint32_t>(
                  swtest::capabilitiesOf(relaytest::kModel).getTimingCaps().defaultSettlingTime));
}

TEST_F(SoftResetTest, AFailingSettlingTimeCommitsNothing) {
    kzdriver::scriptAnswer(module_.path(), kzhx6::request::kSetSettlingTime, {EIO, {}});

    const auto error = raisedBy([&] { session_->softReset.softReset(); });

    EXPECT_EQ(error.code, static_cast<int32_t>(nKZVOLDS100::kzvolderr_ioError));
    const std::vector<swtest::Unlock> unlocks = module_.unlocks();
    ASSERT_EQ(unlocks.size(), 1u);
    // The failure releases the single lock without commit.
    EXPECT_FALSE(unlocks[0].commit);
    // Source, configuration channel and the connection's channels stay as they were.
    EXPECT_GE(changedChannels(), 2u);
    // The settling time of 1234 set in the fixture stays.
    EXPECT_EQ(module_.control().settlingTime(), 1234u);
    kzdriver::clearScripts();
}

}  // namespace
}  // namespace sass
