// The channel operations on a simulated module of a topology written in code.
#include "sass/apis/ChannelAPI.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ChannelModule.h"
#include "LabTopology.h"
#include "RecordingSwitchProxy.h"
#include "sass/apis/ChannelErrors.h"
#include "sass/apis/PathStatus.h"
#include "sass/inputProcessor/InputErrors.h"
#include "sass/simulatedInterfaceProxy/SimulatedInterfaceProxy_switch.h"
#include "sass/switchstate/ChannelState.h"
#include "sass/utility/ErrorCodes.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

using kztest::ReadableAssembler;
namespace lab = kztest::lab;
using Words = std::vector<uint32_t>;
using Texts = std::vector<std::string>;
using Relays = std::set<uint64_t>;

// The status is only checked with a non-fatal expectation, so the module is returned even when
// creation reported an error.
std::unique_ptr<SimulatedInterfaceProxy_switch> makeSimulatedModule() {
    nKZVOLDS100::tStatus status;
    auto module = std::make_unique<SimulatedInterfaceProxy_switch>(nullptr, 0, 3000, 5000, status);
    EXPECT_EQ(status.code, 0);
    return module;
}

// A simulated module of the lab topology, seen through a recording proxy, with the relays of
// the initial state closed.
class ChannelAPITest : public testing::Test {
protected:
    // Sets up the given initial pairs, then disconnects everything so every test starts from the
    // initial state. It then clears the proxy's counters so each test counts only its own locks
    // and releases.
    explicit ChannelAPITest(const kztest::ChannelPairs& initial = {})
        : topology_(kztest::makeLabTopology(initial)),
          simulated_(makeSimulatedModule()),
          proxy_(*simulated_),
          module_(proxy_, *topology_, "lab/Topology", lab::kRelayCount, assembler_, sequencer_,
                  90) {
        module_.api().disconnectAll();
        proxy_.locks = 0;
        proxy_.unlocks.clear();
    }

    ChannelAPI& api() { return module_.api(); }
    // The words and commit flag of the last release.
    const kztest::RecordingSwitchProxy::Unlock& lastUnlock() const { return proxy_.unlocks.back(); }

    // Members are built in declaration order. assembler_ and sequencer_ therefore exist before
    // module_ takes them, and topology_ and simulated_ exist before proxy_ and module_.
    const ReadableAssembler assembler_;
    const RelayStepSequencer sequencer_{false, 3000};
    std::unique_ptr<Topology> topology_;
    std::unique_ptr<SimulatedInterfaceProxy_switch> simulated_;
    kztest::RecordingSwitchProxy proxy_;
    kztest::ChannelModule module_;
};

// Making x and y configuration channels gives a-b a route with an inner hop.
TEST_F(ChannelAPITest, ARouteOverAConfigurationChannelReadsBackAsItsHops) {
    module_.setUsage(kConfigurationChannel, {"x", "y"});
    proxy_.unlocks.clear();
    // Spaces and case in the text are ignored. The route goes through x and closes a-x and x-b in
    // one committed batch.
    api().connect(" A -> b ");
    ASSERT_EQ(proxy_.unlocks.size(), 1u);
    EXPECT_TRUE(lastUnlock().commit);
    EXPECT_EQ(lastUnlock().words,
              (Words{ReadableAssembler::close(lab::kAX), ReadableAssembler::close(lab::kXB),
                     ReadableAssembler::kApplyWord}));

    // The stored path reads the same whichever end is named first and in whatever case. The closed
    // relays are the two hops plus the wiring.
    EXPECT_EQ(module_.path("a", "b"), "a->x,x->b");
    EXPECT_EQ(module_.path("B", "a"), "a->x,x->b");
    EXPECT_EQ(module_.capability("b", "a"), kPathExists);
    EXPECT_EQ(module_.closedRelays(), (Relays{lab::kAX, lab::kXB, lab::kWiring}));

    // With the inner channel made ordinary behind the path's back, its hops are connected pairs
    // of ordinary channels: they exist, but neither is a path of its own.
    module_.setUsage(kOrdinaryChannel, {"x"});
    // Once x is ordinary, a-x is still a connected pair, but x-b on its own is not a stored path.
    // Asking for it fails with empty ordered data.
    EXPECT_EQ(module_.capability("a", "x"), kPathExists);
    const kztest::RaisedError hop = kztest::raisedBy([&] { module_.path("x", "b"); });
    EXPECT_EQ(hop.code, seas_constants::ERR_NO_SUCH_PATH);
    EXPECT_EQ(hop.errorConstant, "seas_constants::ERR_NO_SUCH_PATH");
    EXPECT_EQ(hop.translator, "pqlator_kzSwitch");
    EXPECT_EQ(hop.orderedData, "[]");
}

// Connections and disconnections match the pair in either direction.
TEST_F(ChannelAPITest, ConnectingTwiceAndDisconnectingTwiceAreRefused) {
    api().connect("a->c");
    EXPECT_EQ(module_.path("c", "a"), "a->c");

    // The repeated connect, reversed, is refused and its release left uncommitted.
    EXPECT_EQ(kztest::raisedBy([&] { api().connect("c->a"); }).code,
              seas_constants::ERR_EXPLICIT_CONNECTION_EXISTS);
    EXPECT_FALSE(lastUnlock().commit);

    api().disconnect("c->a");
    EXPECT_TRUE(lastUnlock().commit);
    // The disconnect opens only a-c, followed by one apply word.
    EXPECT_EQ(lastUnlock().words,
              (Words{ReadableAssembler::open(lab::kAC), ReadableAssembler::kApplyWord}));
    EXPECT_EQ(kztest::raisedBy([&] { api().disconnect("a->c"); }).code,
              seas_constants::ERR_NO_SUCH_PATH);
    EXPECT_EQ(kztest::raisedBy([&] { module_.path("a", "c"); }).code,
              seas_constants::ERR_NO_SUCH_PATH);
    // After the disconnect the pair is available again, and a second disconnect finds no path.
    EXPECT_EQ(module_.capability("a", "c"), kPathAvailable);
}

// setPath stores the exact route through y, with channel names matched without regard to case.
TEST_F(ChannelAPITest, SetPathStoresTheExplicitRouteThatAReversedDisconnectRemoves) {
    module_.setUsage(kConfigurationChannel, {"x", "y"});
    api().setPath("a->y, Y->b");
    EXPECT_EQ(module_.path("b", "a"), "a->y,y->b");

    // A disconnect through x differs from the stored route through y and is refused. The same
    // route reversed removes it and leaves only the wiring closed.
    EXPECT_EQ(kztest::raisedBy([&] { api().disconnect("[a->x->b]"); }).code,
              seas_constants::ERR_DISCONNECTION_PATH_NOT_SAME_AS_EXISTING_PATH);
    api().disconnect("[b->y->a]");
    EXPECT_TRUE(module_.storedPaths().empty());
    EXPECT_EQ(module_.closedRelays(), Relays{lab::kWiring});
}

// A path that returns to its start counts as a loop even when the end is spelled in another case.
// This holds for both connect and setPath.
TEST_F(ChannelAPITest, ALoopSpelledInAnotherCaseIsRefusedAndStoresNothing) {
    module_.setUsage(kConfigurationChannel, {"x"});
    EXPECT_EQ(kztest::raisedBy([&] { api().connect("[a->x->A]"); }).code,
              seas_constants::ERR_CANNOT_CONNECT_TO_ITSELF);
    EXPECT_EQ(kztest::raisedBy([&] { api().setPath("a->x, x->A"); }).code,
              seas_constants::ERR_CANNOT_CONNECT_TO_ITSELF);
    EXPECT_TRUE(module_.storedPaths().empty());
}

// The third item repeats the first, so the whole list is dropped. No words are queued, the release
// is uncommitted, and the second item's m0-com connection is undone, leaving com free for m1.
TEST_F(ChannelAPITest, AFailingListCommitsNothing) {
    const Relays before = module_.closedRelays();
    proxy_.unlocks.clear();
    EXPECT_EQ(kztest::raisedBy([&] { api().connect("a->c, m0->com, c->a"); }).code,
              seas_constants::ERR_EXPLICIT_CONNECTION_EXISTS);
    ASSERT_EQ(proxy_.unlocks.size(), 1u);
    EXPECT_FALSE(lastUnlock().commit);
    EXPECT_TRUE(lastUnlock().words.empty());
    EXPECT_EQ(module_.capability("a", "c"), kPathAvailable);
    EXPECT_EQ(module_.capability("m1", "com"), kPathAvailable);
    EXPECT_TRUE(module_.storedPaths().empty());
    EXPECT_EQ(module_.closedRelays(), before);
}

// Each call must fail before taking the lock, and the lock count is checked after every case.
TEST_F(ChannelAPITest, MalformedTextsAreRefusedWithoutTakingTheLock) {
    struct Case {
        const char* what;
        std::function<void(ChannelAPI&)> call;
        int32_t code;
    };
    const Case cases[] = {
        {"extra comma", [](ChannelAPI& api) { api.connect("a->c,"); },
         seas_constants::ERR_INVALID_CONNECTION_LIST},
        {"unknown name", [](ChannelAPI& api) { api.disconnect("a->nowhere"); },
         kUnknownChannelNameCode},
        {"null list", [](ChannelAPI& api) { api.connect(nullptr); },
         seas_constants::ERR_INVALID_CONNECTION_LIST},
        {"null path", [](ChannelAPI& api) { api.setPath(nullptr); },
         seas_constants::ERR_INVALID_SWITCH_PATH},
        {"discontinuous path", [](ChannelAPI& api) { api.setPath("a->x, y->b"); },
         seas_constants::ERR_DISCONTINUOUS_PATH},
        {"null path capability", [](ChannelAPI& api) { api.canConnect("nowhere", "", nullptr); },
         seas_constants::ERR_NULL_POINTER},
        {"same channel twice",
         [](ChannelAPI& api) {
             // Naming one channel twice, in another case, is answered with kPathUnsupported rather
             // than an error. Only the unknown name that follows throws.
             int32_t capability = 0;
             api.canConnect("a", " A", &capability);
             if (capability != kPathUnsupported) {
                 ADD_FAILURE() << "capability " << capability;
             }
             api.canConnect("nowhere", "a", &capability);
         },
         kUnknownChannelNameCode},
        {"channel name 0",
         [](ChannelAPI& api) {
             // Index 0 is refused because channel names count from one.
             size_t needed = 0;
             api.getChannelName(0, 0, &needed, nullptr);
         },
         seas_constants::ERR_INVALID_VALUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kztest::raisedBy([&] { c.call(api()); }).code, c.code);
        EXPECT_EQ(proxy_.locks, 0u);
    }
}

// With x a configuration channel and m0-com connected, the table covers one pair for each of these
// capabilities.
TEST_F(ChannelAPITest, CanConnectAnswersThePathCapability) {
    module_.setUsage(kConfigurationChannel, {"x"});
    api().connect("m0->com");
    const struct {
        const char* first;
        const char* second;
        int32_t capability;
    } cases[] = {
        {"a", "c", kPathAvailable},           {"a", "b", kPathAvailable},
        {"com", "m0", kPathExists},           {"a", "m0", kPathUnsupported},
        {"Mixed", "mixed", kPathUnsupported}, {"m1", "com", kPathResourceInUse},
        {"x", "a", kPathChannelNotAvailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + ", " + c.second);
        EXPECT_EQ(module_.capability(c.first, c.second), c.capability);
    }
    // Marking both a and c as sources turns an otherwise available pair into a source conflict.
    module_.setUsage(kSourceChannel, {"a", "c"});
    EXPECT_EQ(module_.capability("a", "c"), kPathSourceConflict);
}

// The second name is checked before the first, so "nowhere" with "" gives the empty-string error
// rather than an unknown name. A null second name or a blank first name is refused the same way.
TEST_F(ChannelAPITest, ChannelNamesAreCheckedSecondNameFirstInGetPath) {
    const struct {
        const char* first;
        const char* second;
        int32_t code;
        std::string orderedData;
    } cases[] = {
        {"nowhere", "", seas_constants::ERR_INVALID_VALUE,
         R"([{"type":"elaboration","usage":"kAuxTermEmptyString"}])"},
        {"", nullptr, seas_constants::ERR_INVALID_VALUE,
         R"([{"type":"elaboration","usage":"kAuxTermEmptyString"}])"},
        {" ", "a", seas_constants::ERR_INVALID_VALUE,
         R"([{"type":"elaboration","usage":"kAuxTermEmptyString"}])"},
        {"a", "nowhere", kUnknownChannelNameCode, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + ", " + (c.second != nullptr ? c.second : "null"));
        size_t needed = 0;
        const kztest::RaisedError error =
            kztest::raisedBy([&] { api().getPath(c.first, c.second, 0, &needed, nullptr); });
        EXPECT_EQ(error.code, c.code);
        if (!c.orderedData.empty()) {
            EXPECT_EQ(error.orderedData, c.orderedData);
        }
        // getPath takes the lock, and each refusal leaves the release uncommitted.
        EXPECT_FALSE(lastUnlock().commit);
    }
}

// Index 1 gives the first name and the channel count gives the last. Both 0 and one past the count
// are refused, with the index and its type in the ordered data.
TEST_F(ChannelAPITest, ChannelNamesCountFromOne) {
    const uint64_t count = kztest::labChannels().size();
    const struct {
        uint64_t index;
        const char* name;  // null: refused
    } cases[] = {{1, "a"}, {2, "b"}, {count, "Mixed"}, {0, nullptr}, {count + 1, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        size_t needed = 0;
        if (c.name == nullptr) {
            const kztest::RaisedError error =
                kztest::raisedBy([&] { api().getChannelName(c.index, 0, &needed, nullptr); });
            EXPECT_EQ(error.code, seas_constants::ERR_INVALID_VALUE);
            EXPECT_EQ(error.errorConstant, "seas_constants::ERR_INVALID_VALUE");
            EXPECT_EQ(error.orderedData,
                      R"([{"type":"usage","usage":"kUsageTypeInvalidValue","value":")" +
                          std::to_string(c.index) + R"(","value_type":"uint64_t"}])");
            continue;
        }
        // The first call, with no buffer, learns the needed size. The second call fills a buffer
        // of exactly that size.
        api().getChannelName(c.index, 0, &needed, nullptr);
        std::vector<char> name(needed);
        api().getChannelName(c.index, name.size(), &needed, name.data());
        EXPECT_STREQ(name.data(), c.name);
    }
    // Reading channel names does not take the lock.
    EXPECT_EQ(proxy_.locks, 0u);
}

// Three batches are expected: the stored paths' relays open, the wiring opens, then the wiring
// closes again.
TEST_F(ChannelAPITest, DisconnectAllReturnsToTheInitialState) {
    module_.setUsage(kConfigurationChannel, {"x"});
    api().connect("a->b, m1->com");
    proxy_.unlocks.clear();
    api().disconnectAll();
    ASSERT_EQ(proxy_.unlocks.size(), 1u);
    EXPECT_TRUE(lastUnlock().commit);
    // The paths' relays, then the closed wiring, then the wiring closed again.
    EXPECT_EQ(lastUnlock().words,
              (Words{ReadableAssembler::open(lab::kAX), ReadableAssembler::open(lab::kXB),
                     ReadableAssembler::open(lab::kM1), ReadableAssembler::kApplyWord,
                     ReadableAssembler::open(lab::kWiring), ReadableAssembler::kApplyWord,
                     ReadableAssembler::close(lab::kWiring), ReadableAssembler::kApplyWord}));
    EXPECT_TRUE(module_.storedPaths().empty());
    EXPECT_EQ(module_.closedRelays(), Relays{lab::kWiring});
}

// The same fixture with b-c initially connected, so the constructor's disconnect-all leaves b-c
// connected.
class InitiallyConnectedChannelAPITest : public ChannelAPITest {
protected:
    InitiallyConnectedChannelAPITest() : ChannelAPITest(kztest::ChannelPairs{{"b", "c"}}) {}
};

// The initial pair is broken together with the paths and remade after the wiring cycle. b-c
// therefore ends up stored and closed again.
TEST_F(InitiallyConnectedChannelAPITest, DisconnectAllBreaksAndRemakesTheInitialConnections) {
    api().disconnectAll();
    ASSERT_EQ(proxy_.unlocks.size(), 1u);
    EXPECT_TRUE(lastUnlock().commit);
    EXPECT_EQ(lastUnlock().words,
              (Words{ReadableAssembler::open(lab::kCB), ReadableAssembler::kApplyWord,
                     ReadableAssembler::open(lab::kWiring), ReadableAssembler::kApplyWord,
                     ReadableAssembler::close(lab::kWiring), ReadableAssembler::kApplyWord,
                     ReadableAssembler::close(lab::kCB), ReadableAssembler::kApplyWord}));
    EXPECT_EQ(module_.storedPaths(), Texts{"b->c"});
    EXPECT_EQ(module_.closedRelays(), (Relays{lab::kCB, lab::kWiring}));
}

}  // namespace
}  // namespace sass
