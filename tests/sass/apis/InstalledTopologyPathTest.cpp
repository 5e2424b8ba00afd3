// Path finding over topology files of the source tree's data folder.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "InstalledTopologies.h"
#include "sass/apis/PathFinder.h"
#include "sass/apis/PathStatus.h"
#include "sass/switchstate/ChannelStateUpdater.h"
#include "sass/switchstate/ChannelUsageAccessor.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/switchstate/SwitchStateInitializer.h"
#include "sass/switchstate/SwitchStateLayout.h"

namespace sass {
namespace {

// A module reset to an installed topology, with channels named as in the files.
class InstalledModule {
public:
    // The initialiser order does the setup. The buffer is sized from the relay, channel and
    // connection counts. The switch state is laid over that buffer. The updater, the usage
    // accessor and the finder all point into state_, so they must stay declared after it. The
    // initializer then runs on the finished state with the topology's connection list and name.
    InstalledModule(pftest::InstalledTopologies& installed, const std::string& name)
        : topology_(installed.topology(name)),
          relays_(installed.relayCount(name)),
          buffer_(computeSwitchStateSize(relays_, topology_.channelNames.size(),
                                         topology_.connectionList.size()),
                  0),
          state_(buffer_.data(), buffer_.size(), relays_, topology_.channelNames.size(),
                 topology_.connectionList.size()),
          updater_(&state_.channelStates, &state_.connectionStates, &state_.storedPaths),
          usage_(&state_.connectionStates, &state_.channelStates),
          finder_(state_, topology_) {
        SwitchStateInitializer::run(topology_.connectionList, name, state_);
    }

    ChannelIndex channel(const char* name) const {
        return ChannelIndex(topology_.channelNames.indexOf(name));
    }
    // Marks the channel as a configuration channel. The tests below show the finder routes between
    // rows only over such columns.
    void makeConfiguration(const char* name) {
        usage_.setUsage(kConfigurationChannel, channel(name));
    }
    // Refused searches give an empty name list next to their status, as the expectations below
    // show.
    std::pair<int32_t, std::vector<std::string>> findPath(const char* first, const char* second) {
        const PathSearchResult result = finder_.findPath(channel(first), channel(second));
        std::vector<std::string> names;
        for (const ChannelIndex hop : result.path) {
            names.push_back(topology_.channelNames.nameOf(hop));
        }
        return {result.status, names};
    }
    void connect(const char* first, const char* second) {
        // Connects over whatever path the finder reports and does not check its status first.
        updater_.applyConnect(finder_.findPath(channel(first), channel(second)).path);
    }

private:
    const Topology& topology_;
    size_t relays_;
    std::vector<char> buffer_;
    SwitchState state_;
    ChannelStateUpdater updater_;
    ChannelUsageAccessor usage_;
    PathFinder finder_;
};

using Names = std::vector<std::string>;
using Found = std::pair<int32_t, Names>;

class InstalledTopologyPathTest : public testing::Test {
protected:
    // The root comes from the build macro KZ_TOPOLOGY_DATA, so the files are read from the source
    // tree's data folder.
    pftest::InstalledTopologies installed{KZ_TOPOLOGY_DATA};
};

TEST_F(InstalledTopologyPathTest, MatrixRowsMeetOverConfigurationColumns) {
    InstalledModule module(installed, "6622/2-Wire 16x16 Matrix");
    // A row and a column meet directly, while two rows have no route until a column is made a
    // configuration channel.
    EXPECT_EQ(module.findPath("r0", "c7"), Found(kPathAvailable, Names({"r0", "c7"})));
    EXPECT_EQ(module.findPath("r0", "r1"), Found(kPathUnsupported, Names()));

    module.makeConfiguration("c5");
    module.makeConfiguration("c3");
    // Both c5 and c3 are configuration channels, and the route found goes over c3.
    EXPECT_EQ(module.findPath("r0", "r1"), Found(kPathAvailable, Names({"r0", "c3", "r1"})));
    module.connect("r0", "r1");
    // Asking for the pair in reverse still reports the stored path in the order it was connected,
    // r0 first.
    EXPECT_EQ(module.findPath("r1", "r0"), Found(kPathExists, Names({"r0", "c3", "r1"})));
    EXPECT_EQ(module.findPath("r3", "r2"), Found(kPathAvailable, Names({"r3", "c5", "r2"})));
    module.connect("r3", "r2");
    // c3 and c5 now both carry hops, so no configuration column is left for r0 and r2.
    EXPECT_EQ(module.findPath("r0", "r2"), Found(kPathUnsupported, Names()));
    // A configuration channel cannot be an end of a path.
    EXPECT_EQ(module.findPath("r0", "c3"), Found(kPathChannelNotAvailable, Names()));
}

TEST_F(InstalledTopologyPathTest, MultiplexerCommonServesOneChannelAtATime) {
    InstalledModule module(installed, "6610/1-Wire Dual 64x1 Mux");
    EXPECT_EQ(module.findPath("ch5", "com0"), Found(kPathAvailable, Names({"ch5", "com0"})));
    module.connect("ch5", "com0");
    // com0 already serves ch5, so a second member of the same bank is refused.
    EXPECT_EQ(module.findPath("com0", "ch6"), Found(kPathResourceInUse, Names()));
    // com1 is the common of the other bank and is still free.
    EXPECT_EQ(module.findPath("ch64", "com1"), Found(kPathAvailable, Names({"ch64", "com1"})));

    // Two channels of one bank over their common: dropped, there is no other route.
    module.makeConfiguration("com1");
    EXPECT_EQ(module.findPath("ch64", "ch65"), Found(kPathUnsupported, Names()));
}

}  // namespace
}  // namespace sass
