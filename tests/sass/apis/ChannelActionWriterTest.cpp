// Channel actions resolved against the switch state and turned into relay words, and the
// refusals selected by path status.
#include "sass/apis/ChannelActionWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LabTopology.h"
#include "sass/apis/ChannelErrors.h"
#include "sass/apis/PathStatus.h"
#include "sass/apis/PathStatusCheck.h"
#include "sass/apis/PathText.h"
#include "sass/command/NullCommandCombiner.h"
#include "sass/switchstate/ChannelUsageAccessor.h"
#include "sass/switchstate/SwitchStateTestSupport.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

using kztest::ReadableAssembler;
namespace lab = kztest::lab;
using Words = std::vector<uint32_t>;

// A lock that only records what is queued on it.
class RecordingLock : public AutoSwitchStateBufferLockInterface {
public:
    // Counts each append and concatenates the words, so a single append holding several actions
    // shows that they were batched.
    void appendCommands(const std::vector<uint32_t>& queued) override {
        ++appends;
        words.insert(words.end(), queued.begin(), queued.end());
    }
    // Only records the commit, which these writer tests expect not to happen.
    void commit() override { committed = true; }

    Words words;
    int appends = 0;
    bool committed = false;
};

// The lab topology, a switch state reset for it, and a writer over both.
class WriterWorld {
public:
    // Members are built in declaration order: the topology and the reset state, then the
    // bookkeeper with a drive limit of 90, then the relay writer, path finder and channel writer
    // that refer to them. sequencer_ and assembler_ are declared before the relay writer that
    // takes them.
    explicit WriterWorld(const kztest::ChannelPairs& initial = {})
        : topology_(kztest::makeLabTopology(initial)),
          reset_(*topology_, lab::kRelayCount),
          bookkeeper_(state().relayStates, 90),
          relayWriter_(sequencer_, nullCommandCombiner(), assembler_, topology_->initialCloseRelays,
                       bookkeeper_, state().relayStates),
          finder_(state(), *topology_),
          writer_(*topology_, finder_, relayWriter_, state()) {}

    SwitchState& state() { return reset_.state(); }
    ChannelActionWriter& writer() { return writer_; }
    RelayActionWriter& relayWriter() { return relayWriter_; }

    // Converts the topology's index for the name into a ChannelIndex.
    ChannelIndex channel(const std::string& name) const {
        return ChannelIndex(topology_->channelNames.indexOf(name.c_str()));
    }
    // Builds an action over the named channels in the given order. The kind defaults to connect.
    ChannelAction action(const std::vector<std::string>& names, bool isExplicit,
                         int32_t kind = ChannelAction::kConnect) const {
        std::vector<ChannelIndex> path;
        for (const std::string& name : names) {
            path.push_back(channel(name));
        }
        return ChannelAction(path, isExplicit, kind);
    }
    // Marks each named channel with the usage through the switch state's connection and channel
    // states.
    void setUsage(uint8_t usage, const std::vector<std::string>& names) {
        ChannelUsageAccessor accessor(&state().connectionStates, &state().channelStates);
        for (const std::string& name : names) {
            accessor.setUsage(usage, channel(name));
        }
    }
    // Formats each stored path as text such as "a->c", so tests can compare strings.
    std::vector<std::string> storedPaths() {
        std::vector<std::string> texts;
        for (const StoredPath& stored : state().storedPaths) {
            texts.push_back(formatPathText(std::vector<ChannelIndex>(stored.begin(), stored.end()),
                                           topology_->channelNames));
        }
        return texts;
    }
    // Scans every relay of the lab topology and lists the closed ones in ascending index.
    std::vector<uint64_t> closedRelays() {
        std::vector<uint64_t> closed;
        for (size_t relay = 0; relay < lab::kRelayCount; ++relay) {
            if (state().relayStates.at(relay).isClosed()) {
                closed.push_back(relay);
            }
        }
        return closed;
    }

private:
    std::unique_ptr<Topology> topology_;
    sstest::ResetSwitchState reset_;
    RelayDriveBookkeeper bookkeeper_;
    const RelayStepSequencer sequencer_{false, 3000};
    const ReadableAssembler assembler_;
    RelayActionWriter relayWriter_;
    PathFinder finder_;
    ChannelActionWriter writer_;
};

const std::string kConnectionListElaboration =
    R"([{"type":"elaboration","usage":"sass_kAuxTermConnectionList"}])";

// For each status, a connect and a disconnect either go on or throw the listed code. kPathFree and
// values outside the listed statuses, such as 9 and -1, throw the unknown-status error.
TEST(PathStatusCheckTest, EachStatusRefusesWithItsCodeUnlessTheActionMayGoOn) {
    const int32_t unknown = errorUnknownPathStatus;
    struct Case {
        int32_t status;
        int32_t connectCode;     // 0: the connect goes on
        int32_t disconnectCode;  // 0: the disconnect goes on
    };
    const Case cases[] = {
        {kPathFree, unknown, unknown},
        {kPathAvailable, 0, seas_constants::ERR_NO_SUCH_PATH},
        {kPathExists, seas_constants::ERR_EXPLICIT_CONNECTION_EXISTS, 0},
        {kPathUnsupported, static_cast<int32_t>(0xBFFA2011u), static_cast<int32_t>(0xBFFA2011u)},
        {kPathResourceInUse, static_cast<int32_t>(0xBFFA2003u), static_cast<int32_t>(0xBFFA2003u)},
        {kPathSourceConflict, static_cast<int32_t>(0xBFFA200Bu), static_cast<int32_t>(0xBFFA200Bu)},
        {kPathChannelNotAvailable, static_cast<int32_t>(0xBFFA2009u),
         static_cast<int32_t>(0xBFFA2009u)},
        {kPathCannotConnectDirectly, static_cast<int32_t>(0xBFFA2013u),
         static_cast<int32_t>(0xBFFA2013u)},
        {kPathNotConfigurationChannel, static_cast<int32_t>(0xBFFA200Au),
         static_cast<int32_t>(0xBFFA200Au)},
        {9, unknown, unknown},
        {-1, unknown, unknown},
    };
    for (const Case& c : cases) {
        for (const int32_t action : {ChannelAction::kConnect, ChannelAction::kDisconnect}) {
            SCOPED_TRACE("status " + std::to_string(c.status) + ", action " +
                         std::to_string(action));
            const int32_t expected =
                action == ChannelAction::kConnect ? c.connectCode : c.disconnectCode;
            // A zero code means the action may go on, so nothing may be thrown.
            if (expected == 0) {
                EXPECT_NO_THROW(throwForPathStatus(c.status, action));
                continue;
            }
            const kztest::RaisedError error =
                kztest::raisedBy([&] { throwForPathStatus(c.status, action); });
            EXPECT_EQ(error.code, expected);
            // Every refusal carries the generic constant name, the kzSwitch translator and the
            // connection-list elaboration.
            EXPECT_EQ(error.errorConstant, "errorCode");
            EXPECT_EQ(error.translator, "pqlator_kzSwitch");
            EXPECT_EQ(error.orderedData, kConnectionListElaboration);
        }
    }
}

// A direct pair keeps its path as given and becomes explicit.
TEST(ChannelActionWriterTest, ImplicitRoutesResolveToTheDirectPairOrTheFewestHops) {
    WriterWorld world;
    world.setUsage(kConfigurationChannel, {"x", "y"});
    const ChannelAction direct = world.writer().resolveAction(world.action({"c", "a"}, false));
    EXPECT_EQ(direct.path(), world.action({"c", "a"}, false).path());
    EXPECT_TRUE(direct.isExplicit());

    // a-b has no direct pair, so it is routed through x. The test expects x even though y is a
    // configuration channel as well.
    const ChannelAction routed =
        world.writer().resolveAction(world.action({"a", "b"}, false, ChannelAction::kConnect));
    EXPECT_EQ(routed.path(), world.action({"a", "x", "b"}, true).path());
    EXPECT_TRUE(routed.isExplicit());
    EXPECT_EQ(routed.action(), ChannelAction::kConnect);
}

// Closing the lazy-open relay first lets the connect show that it opens that relay before closing
// the hop's relays.
TEST(ChannelActionWriterTest, ConnectOpensLazyOpenRelaysThenClosesHopRelaysAndLazyCloseRelays) {
    WriterWorld world;
    RecordingLock setup;
    world.relayWriter().execute({RelayAction::close(lab::kACLazyOpen)}, setup);

    RecordingLock connect;
    world.writer().write({world.action({"a", "c"}, false)}, connect);
    // All of it goes out as one batch: open the lazy-open relay, close a-c and its lazy-close
    // relay, then apply. The writer leaves the lock uncommitted.
    EXPECT_EQ(connect.words,
              (Words{ReadableAssembler::open(lab::kACLazyOpen), ReadableAssembler::close(lab::kAC),
                     ReadableAssembler::close(lab::kACLazyClose), ReadableAssembler::kApplyWord}));
    EXPECT_FALSE(connect.committed);
    EXPECT_EQ(world.storedPaths(), std::vector<std::string>{"a->c"});

    // A disconnect opens the hop's own relays only; the lazy-close relay stays closed, so the
    // next connect needs no word for it.
    RecordingLock disconnect;
    world.writer().write({world.action({"c", "a"}, false, ChannelAction::kDisconnect)}, disconnect);
    EXPECT_EQ(disconnect.words,
              (Words{ReadableAssembler::open(lab::kAC), ReadableAssembler::kApplyWord}));
    EXPECT_EQ(world.closedRelays(), std::vector<uint64_t>{lab::kACLazyClose});
    EXPECT_TRUE(world.storedPaths().empty());

    // Only a-c needs closing now, because the lazy-close relay stayed closed and the lazy-open
    // relay stayed open.
    RecordingLock again;
    world.writer().write({world.action({"a", "c"}, false)}, again);
    EXPECT_EQ(again.words,
              (Words{ReadableAssembler::close(lab::kAC), ReadableAssembler::kApplyWord}));
}

// A connect followed by its own disconnect in one list: the disconnect sees the path the connect
// stored. Both go out in one append with a single apply at the end.
TEST(ChannelActionWriterTest, LaterItemsOfAListSeeTheEarlierOnes) {
    WriterWorld world;
    RecordingLock lock;
    world.writer().write({world.action({"a", "c"}, false),
                          world.action({"c", "a"}, false, ChannelAction::kDisconnect)},
                         lock);
    EXPECT_EQ(lock.appends, 1);
    EXPECT_EQ(
        lock.words,
        (Words{ReadableAssembler::close(lab::kAC), ReadableAssembler::close(lab::kACLazyClose),
               ReadableAssembler::open(lab::kAC), ReadableAssembler::kApplyWord}));
    EXPECT_TRUE(world.storedPaths().empty());
}

// Each route names a-b, in either direction, implicitly or through x, and routes with an inner
// channel are explicit. Every form must remove the path stored by the implicit connect, which went
// through x.
TEST(ChannelActionWriterTest, DisconnectsMatchTheStoredPathInEitherDirection) {
    const std::vector<std::vector<std::string>> routes = {
        {"b", "a"}, {"a", "b"}, {"a", "x", "b"}, {"b", "x", "a"}};
    for (size_t n = 0; n < routes.size(); ++n) {
        SCOPED_TRACE(n);
        WriterWorld world;
        world.setUsage(kConfigurationChannel, {"x"});
        RecordingLock lock;
        world.writer().write({world.action({"a", "b"}, false)}, lock);
        world.writer().write(
            {world.action(routes[n], routes[n].size() > 2, ChannelAction::kDisconnect)}, lock);
        EXPECT_TRUE(world.storedPaths().empty());
        EXPECT_TRUE(world.closedRelays().empty());
    }
}

// A refused list queues nothing; what the earlier items changed stays for the caller's
// uncommitted release to drop.
TEST(ChannelActionWriterTest, RefusalsFollowThePathStatus) {
    using Setup = std::function<void(WriterWorld&, RecordingLock&)>;
    // Builds a setup that only marks configuration channels.
    const auto configuration = [](std::vector<std::string> names) {
        return [names](WriterWorld& world, RecordingLock&) {
            world.setUsage(kConfigurationChannel, names);
        };
    };
    // Builds a setup that marks configuration channels and then connects the path on the setup
    // lock. The path is explicit when it has an inner channel.
    const auto connected = [](std::vector<std::string> configurationNames,
                              std::vector<std::string> path) {
        return [configurationNames, path](WriterWorld& world, RecordingLock& lock) {
            world.setUsage(kConfigurationChannel, configurationNames);
            world.writer().write({world.action(path, path.size() > 2)}, lock);
        };
    };
    struct Case {
        const char* what;
        Setup setup;
        std::vector<ChannelAction> (*actions)(const WriterWorld&);
        int32_t code;
        const char* constant;
    };
    const Case cases[] = {
        {"disconnect of an unconnected pair, before any path search", configuration({"x"}),
         [](const WriterWorld& w) {
             return std::vector<ChannelAction>{
                 w.action({"x", "a"}, false, ChannelAction::kDisconnect)};
         },
         seas_constants::ERR_NO_SUCH_PATH, "errorCode"},
        {"disconnect of one hop inside a path", connected({"x"}, {"a", "b"}),
         [](const WriterWorld& w) {
             return std::vector<ChannelAction>{
                 w.action({"a", "x"}, false, ChannelAction::kDisconnect)};
         },
         seas_constants::ERR_NO_SUCH_PATH, "errorCode"},
        {"connect of a connected pair", connected({}, {"a", "c"}),
         [](const WriterWorld& w) {
             return std::vector<ChannelAction>{w.action({"c", "a"}, false)};
         },
         seas_constants::ERR_EXPLICIT_CONNECTION_EXISTS, "errorCode"},
        {"no route", configuration({}),
         [](const WriterWorld& w) {
             return std::vector<ChannelAction>{w.action({"a", "b"}, false)};
         },
         seas_constants::ERR_PATH_NOT_FOUND, "errorCode"},
        {"the second item needs the configuration channel the first took", configuration({"x"}),
         [](const WriterWorld& w) {
             // The first item takes x, so the second finds no route and fails with path-not-found
             // rather than resource-in-use.
             return std::vector<ChannelAction>{w.action({"a", "b"}, false),
                                               w.action({"d", "b"}, false)};
         },
         seas_constants::ERR_PATH_NOT_FOUND, "errorCode"},
        {"a second channel on a busy common", connected({}, {"m0", "com"}),
         [](const WriterWorld& w) {
             return std::vector<ChannelAction>{w.action({"m1", "com"}, false)};
         },
         seas_constants::ERR_RSRC_IN_USE, "errorCode"},
        {"two different sources",
         [](WriterWorld& world, RecordingLock&) {
             world.setUsage(kSourceChannel, {"a", "c"});
         },
         [](const WriterWorld& w) {
             return std::vector<ChannelAction>{w.action({"a", "c"}, false)};
         },
         seas_constants::ERR_ATTEMPT_TO_CONNECT_SOURCES, "errorCode"},
        {"a configuration channel as an end", configuration({"x"}),
         [](const WriterWorld& w) {
             return std::vector<ChannelAction>{w.action({"a", "x"}, false)};
         },
         seas_constants::ERR_IS_CONFIGURATION_CHANNEL, "errorCode"},
        {"an explicit hop that is no pair", configuration({}),
         [](const WriterWorld& w) {
             return std::vector<ChannelAction>{w.action({"a", "b"}, true)};
         },
         seas_constants::ERR_CANNOT_CONNECT_DIRECTLY, "errorCode"},
        {"an explicit inner channel that is no configuration channel", configuration({}),
         [](const WriterWorld& w) {
             return std::vector<ChannelAction>{w.action({"a", "c", "b"}, true)};
         },
         seas_constants::ERR_NOT_A_CONFIGURATION_CHANNEL, "errorCode"},
        {"an explicit inner channel in use by another path", connected({"x"}, {"a", "b"}),
         [](const WriterWorld& w) {
             return std::vector<ChannelAction>{w.action({"d", "x", "b"}, true)};
         },
         seas_constants::ERR_RSRC_IN_USE, "errorCode"},
        {"an explicit disconnect along another route", connected({"x", "y"}, {"a", "b"}),
         [](const WriterWorld& w) {
             // Only this refusal carries its own constant name instead of the generic one.
             return std::vector<ChannelAction>{
                 w.action({"a", "y", "b"}, true, ChannelAction::kDisconnect)};
         },
         seas_constants::ERR_DISCONNECTION_PATH_NOT_SAME_AS_EXISTING_PATH,
         "seas_constants::ERR_DISCONNECTION_PATH_NOT_SAME_AS_EXISTING_PATH"},
    };
    // Each case gets a fresh world, and setup writes go to a separate lock. Zero appends on the
    // tested lock therefore show that the refused list queued nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriterWorld world;
        RecordingLock setup;
        c.setup(world, setup);
        RecordingLock lock;
        const kztest::RaisedError error =
            kztest::raisedBy([&] { world.writer().write(c.actions(world), lock); });
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.errorConstant, c.constant);
        EXPECT_EQ(error.component, "kzhx6");
        EXPECT_EQ(error.orderedData, kConnectionListElaboration);
        EXPECT_EQ(lock.appends, 0);
    }
}

// With no stored paths, nothing is appended. After two paths are connected, their relays open in
// the order the rows were stored, in one batch.
TEST(ChannelActionWriterTest, DisconnectAllPathsDisconnectsTheStoredRowsInOrder) {
    WriterWorld world;
    RecordingLock none;
    world.writer().disconnectAllPaths(none);
    EXPECT_EQ(none.appends, 0);

    RecordingLock setup;
    world.writer().write({world.action({"m0", "com"}, false), world.action({"c", "a"}, false)},
                         setup);
    RecordingLock lock;
    world.writer().disconnectAllPaths(lock);
    EXPECT_EQ(lock.words,
              (Words{ReadableAssembler::open(lab::kM0), ReadableAssembler::open(lab::kAC),
                     ReadableAssembler::kApplyWord}));
    EXPECT_TRUE(world.storedPaths().empty());
}

// Without initial pairs, nothing is appended.
TEST(ChannelActionWriterTest, InitiallyConnectedPairsConnectAsExplicitPairsInKeyOrder) {
    WriterWorld without;
    RecordingLock none;
    without.writer().connectInitiallyConnectedChannels(none);
    EXPECT_EQ(none.appends, 0);

    // The pairs are given as c-b and com-m1 but stored as b->c and com->m1, in key order, and they
    // are closed in one batch.
    WriterWorld world(kztest::ChannelPairs{{"c", "b"}, {"com", "m1"}});
    RecordingLock lock;
    world.writer().connectInitiallyConnectedChannels(lock);
    EXPECT_EQ(world.storedPaths(), (std::vector<std::string>{"b->c", "com->m1"}));
    EXPECT_EQ(lock.words,
              (Words{ReadableAssembler::close(lab::kCB), ReadableAssembler::close(lab::kM1),
                     ReadableAssembler::kApplyWord}));

    // An initial pair that has no direct connection is refused as one that cannot connect
    // directly.
    WriterWorld notDirect(kztest::ChannelPairs{{"a", "b"}});
    const kztest::RaisedError error =
        kztest::raisedBy([&] { notDirect.writer().connectInitiallyConnectedChannels(lock); });
    EXPECT_EQ(error.code, seas_constants::ERR_CANNOT_CONNECT_DIRECTLY);
}

}  // namespace
}  // namespace sass
