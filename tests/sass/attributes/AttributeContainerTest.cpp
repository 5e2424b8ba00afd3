/*
 * Exercises the attribute container built over a four-channel chain module. Each test builds the
 * container through the fixture, reaches its attributes by id and channel name through the shared
 * registry, and checks what reaches the fake module, the relay bookkeeper and the switch-state
 * usage bytes. The container must exist before any attribute call, because building it registers
 * the settling-time, debounce and drive-limit attributes plus a source and a configuration flag
 * per channel; destroying it removes them again. Failures are caught with raisedBy and compared by
 * code, error constant and ordered usage data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "atat/Attribute.h"
#include "atat/AttributeRegistry.h"
#include "atat/NullObjects.h"
#include "sass/attributes/AttributeContainer.h"
#include "sass/attributes/FakeSwitchModule.h"
#include "sass/attributes/InitiallyConnectedChannelsGetter.h"
#include "sass/command/RelayDriveBookkeeper.h"
#include "sass/switchstate/ChannelState.h"
#include "sass/switchstate/SwitchStateTestSupport.h"
#include "support/RaisedError.h"

namespace {

using attrtest::DebounceOnlyRelayOperations;
using attrtest::FakeSwitchModule;
using kztest::raisedBy;

// Attribute ids as the registry keys them; kSettlingTime also appears as the text 1250004 in the
// refusal data checked below.
constexpr int32_t kSettlingTime = 1250004;
constexpr int32_t kIsDebounced = 1250002;
constexpr int32_t kInfinitePowerBudget = 1200247;
constexpr int32_t kIsSource = 1250001;
constexpr int32_t kIsConfiguration = 1250003;

// Error codes the container and registry are expected to raise; the registry is built with the
// last three, and the tests expect lookups of unregistered ids to fail with kNotFound and a second
// registration with kDuplicate.
constexpr int32_t kInvalidValue = static_cast<int32_t>(0xBFFA0010u);
constexpr int32_t kNotSettable = static_cast<int32_t>(0xBFFA000Du);
constexpr int32_t kResourceInUse = static_cast<int32_t>(0xBFFA2003u);
constexpr int32_t kNotFound = static_cast<int32_t>(0xBFFA0012u);
constexpr int32_t kWrongType = static_cast<int32_t>(0xBFFA0015u);
constexpr int32_t kDuplicate = static_cast<int32_t>(0xBFFA4019u);
constexpr int32_t kNotInitialized = static_cast<int32_t>(0xBFFA001Du);

// Default minimum settling time in microseconds handed to the container; settling-time requests
// below it are raised to it.
constexpr uint32_t k6610SettlingTime = 3000;

// A module of four channels ch0..ch3 in a chain, with its registry and collaborators.
class SwitchAttributes : public testing::Test {
protected:
    // Builds the container over the fixture's members. infiniteAllowed decides whether the drive
    // limit may be lifted, and defaultSettlingTime is the floor that settling-time writes are
    // raised to. The returned pointer owns the registrations, so each test keeps it alive while it
    // uses attribute().
    std::unique_ptr<sass::AttributeContainer> makeContainer(
        bool infiniteAllowed = true, uint32_t defaultSettlingTime = k6610SettlingTime) {
        return std::make_unique<sass::AttributeContainer>(
            &module_, topology_.get(), &state().connectionStates, defaultSettlingTime,
            &state().channelStates, &relayOperations_, &bookkeeper_, infiniteAllowed, &registry_);
    }

    sass::SwitchState& state() { return switchState_.state(); }
    // Reads and writes the usage byte from which the source and configuration flags are derived;
    // at() throws for a channel outside 0..3.
    uint8_t usageOf(int channel) { return state().channelStates.at(size_t(channel)).usage(); }
    void setUsage(int channel, uint8_t usage) {
        state().channelStates.at(size_t(channel)).setUsage(usage);
    }
    // Marks the hop between two channels in both directions of the connection-state matrix; a
    // channel marked this way refuses usage changes in the table below.
    void markConnected(int first, int second) {
        state().connectionStates.at(size_t(first)).at(size_t(second)).setHopConnected(true);
        state().connectionStates.at(size_t(second)).at(size_t(first)).setHopConnected(true);
    }

    // Looks the attribute up in the registry by id and channel name; the empty channel name
    // selects the module-wide attributes.
    template <typename T>
    iattr::PublicAPIAttributeInterface<T>& attribute(int32_t id, const char* channel = "") {
        return registry_.getAttribute<T>(id, channel);
    }

    // Members are built in declaration order: the switch state is built from *topology_ and the
    // bookkeeper from the state's relay states, so these must stay in this order. The topology has
    // channels 0..3 with hops (0,1), (1,2) and (2,3).
    std::unique_ptr<sass::Topology> topology_ = sstest::makeTopology(4, {{0, 1}, {1, 2}, {2, 3}});
    sstest::ResetSwitchState switchState_{*topology_};
    FakeSwitchModule module_;
    DebounceOnlyRelayOperations relayOperations_;
    sass::RelayDriveBookkeeper bookkeeper_{state().relayStates, 2};
    atat::AttributeRegistry registry_{kNotFound, kWrongType, kDuplicate};
};

// ---- settling time ----

struct SettlingCase {
    const char* name;
    uint32_t defaultSettlingTime;
    // Seconds as written to the attribute; sent is the value in microseconds that the module must
    // receive.
    double requested;
    uint32_t sent;
};

class SettlingTimeWrites : public SwitchAttributes,
                           public testing::WithParamInterface<SettlingCase> {};

// Each case writes once and expects exactly one value sent. For example, Truncated asks for
// 0.0045678 s, which is 4567.8 microseconds; it is sent as 4567, and reading back gives 4567 / 1e6
// = 0.004567.
TEST_P(SettlingTimeWrites, SendTheCoercedValueInWholeMicroseconds) {
    const SettlingCase& c = GetParam();
    auto container = makeContainer(true, c.defaultSettlingTime);
    attribute<double>(kSettlingTime).setValue(c.requested);
    EXPECT_EQ(module_.settlingTimesSent, std::vector<uint32_t>{c.sent});
    EXPECT_DOUBLE_EQ(attribute<double>(kSettlingTime).getValue(), c.sent / 1e6);
}

// BelowMinimum and Negative are raised to the 3000 microsecond floor. SlowerModelMinimum shows
// that the floor comes from the container's default: 0.004 s is 4000, below a floor of 5000, so
// 5000 is sent. Maximum shows that 10 s is still accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettlingTimeWrites,
    testing::Values(SettlingCase{"BelowMinimumWritesMinimum", 3000, 0.001, 3000},
                    SettlingCase{"Minimum", 3000, 0.003, 3000},
                    SettlingCase{"Truncated", 3000, 0.0045678, 4567},
                    SettlingCase{"Middle", 3000, 2.5, 2500000},
                    SettlingCase{"Maximum", 3000, 10.0, 10000000},
                    SettlingCase{"NegativeWritesMinimum", 3000, -1.0, 3000},
                    SettlingCase{"SlowerModelMinimum", 5000, 0.004, 5000}),
    [](const testing::TestParamInfo<SettlingCase>& info) { return info.param.name; });

class SettlingTimeRefusals : public SwitchAttributes, public testing::WithParamInterface<double> {};

// Values above 10 s and NaN are refused rather than clamped. The error names the requested,
// minimum and maximum values and the attribute id. The desired value stays at the 10 s default,
// since nothing was sent.
TEST_P(SettlingTimeRefusals, FailWithInvalidValueAndSendNothing) {
    auto container = makeContainer();
    const auto error = raisedBy([&] { attribute<double>(kSettlingTime).setValue(GetParam()); });
    EXPECT_EQ(error.code, kInvalidValue);
    for (const char* usage : {"kUsageTypeRequestedValue", "kUsageTypeMinValue",
                              "kUsageTypeMaxValue", "kUsageTypeAttributeIdentifier"}) {
        EXPECT_NE(error.orderedData.find(usage), std::string::npos) << usage;
    }
    EXPECT_NE(error.orderedData.find("1250004"), std::string::npos);
    EXPECT_TRUE(module_.settlingTimesSent.empty());
    EXPECT_EQ(attribute<double>(kSettlingTime).getDesiredValue(), 10.0);
}

INSTANTIATE_TEST_SUITE_P(Values, SettlingTimeRefusals,
                         testing::Values(10.5, std::numeric_limits<double>::quiet_NaN()));

// A reset goes through the module just as a write does: 0.5 s is sent as 500000, then the 10 s
// default as 10000000.
TEST_F(SwitchAttributes, ResettingTheSettlingTimeSendsTheTenSecondDefault) {
    auto container = makeContainer();
    attribute<double>(kSettlingTime).setValue(0.5);
    registry_.find(kSettlingTime, "")->reset();
    EXPECT_EQ(module_.settlingTimesSent, (std::vector<uint32_t>{500000, 10000000}));
}

// With the module failing, the setter's error reaches the caller and the desired value returns to
// the last good 0.5. Reads fail too, because the fake also sets the failure status in
// getSettlingTime.
TEST_F(SwitchAttributes, AFailedSettlingTimeRequestIsThrownAndTheWriteUndone) {
    auto container = makeContainer();
    attribute<double>(kSettlingTime).setValue(0.5);
    module_.failSettlingTime = true;
    EXPECT_EQ(raisedBy([&] { attribute<double>(kSettlingTime).setValue(1.0); }).code,
              FakeSwitchModule::kFailure);
    EXPECT_EQ(attribute<double>(kSettlingTime).getDesiredValue(), 0.5);
    EXPECT_EQ(raisedBy([&] { attribute<double>(kSettlingTime).getValue(); }).code,
              FakeSwitchModule::kFailure);
}

// ---- debounce ----

TEST_F(SwitchAttributes, IsDebouncedAsksTheRelayOperationsOnEveryReadAndRefusesWrites) {
    // The value is not cached: each getValue asks the relay operations again, so two reads make
    // two questions and the second read sees the changed answer.
    auto container = makeContainer();
    EXPECT_TRUE(attribute<bool>(kIsDebounced).getValue());
    relayOperations_.debounced = false;
    EXPECT_FALSE(attribute<bool>(kIsDebounced).getValue());
    EXPECT_EQ(relayOperations_.questions, 2);

    for (const bool value : {true, false}) {
        EXPECT_EQ(raisedBy([&] { attribute<bool>(kIsDebounced).setValue(value); }).code,
                  kNotSettable);
    }
}

// ---- relay drive limit ----

struct DriveLimitCase {
    const char* name;
    bool allowed;
    bool value;
    int32_t code;  // 0: accepted
    bool infiniteAfter;
};

class DriveLimitWrites : public SwitchAttributes,
                         public testing::WithParamInterface<DriveLimitCase> {};

// On a refusal the error carries the attribute id and the refused value true, the limit still
// reads false, and the bookkeeper stays finite. Restoring with false is accepted whether or not
// lifting is allowed.
TEST_P(DriveLimitWrites, LiftTheLimitOnlyWhereAllowed) {
    const DriveLimitCase& c = GetParam();
    auto container = makeContainer(c.allowed);
    auto& limit = attribute<bool>(kInfinitePowerBudget);
    if (c.code == 0) {
        limit.setValue(c.value);
        EXPECT_EQ(limit.getValue(), c.value);
    } else {
        const auto error = raisedBy([&] { limit.setValue(c.value); });
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.errorConstant, "seas_constants::ERR_INVALID_VALUE");
        EXPECT_EQ(error.orderedData,
                  R"([{"type":"usage","usage":"kUsageTypeAttributeId","value":1200247,)"
                  R"("value_type":"uint32_t"},{"type":"usage","usage":"kUsageTypeInvalidValue",)"
                  R"("value":true,"value_type":"bool"}])");
        EXPECT_FALSE(limit.getValue());
    }
    EXPECT_EQ(bookkeeper_.isInfinite(), c.infiniteAfter);
}

// Only a container built with allowed true may lift the limit; the bookkeeper follows each
// accepted value.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriveLimitWrites,
    testing::Values(DriveLimitCase{"SimulatedLifts", true, true, 0, true},
                    DriveLimitCase{"SimulatedRestores", true, false, 0, false},
                    DriveLimitCase{"RealRefusesToLift", false, true, kInvalidValue, false},
                    DriveLimitCase{"RealRestores", false, false, 0, false}),
    [](const testing::TestParamInfo<DriveLimitCase>& info) { return info.param.name; });

// A reset returns the attribute to false after a lift, and the bookkeeper with it.
TEST_F(SwitchAttributes, ResettingTheDriveLimitRestoresIt) {
    auto container = makeContainer(true);
    attribute<bool>(kInfinitePowerBudget).setValue(true);
    ASSERT_TRUE(bookkeeper_.isInfinite());
    registry_.find(kInfinitePowerBudget, "")->reset();
    EXPECT_FALSE(bookkeeper_.isInfinite());
}

// ---- channel usage ----

struct UsageCase {
    const char* name;
    int32_t id;
    bool value;
    uint8_t usageBefore;
    bool connected;
    int32_t code;  // 0: accepted
    uint8_t usageAfter;
    // Whether the single unlock commits; it does so only when the usage byte actually changes.
    bool committed;
};

class ChannelUsageWrites : public SwitchAttributes,
                           public testing::WithParamInterface<UsageCase> {};

// Each write, accepted or refused, takes exactly one module lock and releases it with no command
// words, committing only when the usage byte changed, so the module ends unlocked. A refused write
// keeps the byte, and the flag's desired value stays the default read from that byte at
// construction.
TEST_P(ChannelUsageWrites, ChangeTheUsageByteUnderOneLock) {
    const UsageCase& c = GetParam();
    setUsage(1, c.usageBefore);
    if (c.connected) {
        markConnected(1, 2);
    }
    auto container = makeContainer();
    // Building the container already took and released a lock to read the defaults, so only the
    // unlocks after this point belong to the write.
    const size_t unlocksBefore = module_.unlocks.size();
    auto& flag = attribute<bool>(c.id, "ch1");
    if (c.code == 0) {
        flag.setValue(c.value);
    } else {
        const auto error = raisedBy([&] { flag.setValue(c.value); });
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.errorConstant, "seas_constants::ERR_RSRC_IN_USE");
        EXPECT_EQ(error.orderedData,
                  "[" + kztest::stringUsageEntry("kUsageTypeChannelName", "ch1") + "]");
        // The refused write leaves the default taken from the usage byte.
        const uint8_t kind = c.id == kIsSource ? sass::kSourceChannel : sass::kConfigurationChannel;
        EXPECT_EQ(flag.getDesiredValue(), c.usageBefore == kind);
    }
    EXPECT_EQ(usageOf(1), c.usageAfter);
    ASSERT_EQ(module_.unlocks.size(), unlocksBefore + 1);
    EXPECT_EQ(module_.unlocks.back().commit, c.committed);
    EXPECT_EQ(module_.unlocks.back().wordCount, 0u);
    EXPECT_FALSE(module_.isLocked());
}

constexpr uint8_t kOrdinary = sass::kOrdinaryChannel;
constexpr uint8_t kSource = sass::kSourceChannel;
constexpr uint8_t kConfiguration = sass::kConfigurationChannel;

// The rules these cases fix: a channel connected to another may not change its usage, and a
// channel of the other kind refuses the flag whether it is being set or cleared (clearing source
// on a configuration channel is refused). Writing the value the byte already has is accepted even
// when the channel is connected, and the lock is released without a commit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelUsageWrites,
    testing::Values(
        UsageCase{"SourceOnOrdinary", kIsSource, true, kOrdinary, false, 0, kSource, true},
        UsageCase{"SourceOnConnected", kIsSource, true, kOrdinary, true, kResourceInUse, kOrdinary,
                  false},
        UsageCase{"SourceOnConfiguration", kIsSource, true, kConfiguration, false, kResourceInUse,
                  kConfiguration, false},
        UsageCase{"ClearSource", kIsSource, false, kSource, false, 0, kOrdinary, true},
        UsageCase{"ClearSourceOfConnected", kIsSource, false, kSource, true, kResourceInUse,
                  kSource, false},
        UsageCase{"SourceFalseOnConfiguration", kIsSource, false, kConfiguration, false,
                  kResourceInUse, kConfiguration, false},
        UsageCase{"ConfigurationOnOrdinary", kIsConfiguration, true, kOrdinary, false, 0,
                  kConfiguration, true},
        UsageCase{"ConfigurationOnSource", kIsConfiguration, true, kSource, false, kResourceInUse,
                  kSource, false},
        UsageCase{"ConfigurationFalseOnSource", kIsConfiguration, false, kSource, false,
                  kResourceInUse, kSource, false},
        UsageCase{"ClearConfiguration", kIsConfiguration, false, kConfiguration, false, 0,
                  kOrdinary, true},
        UsageCase{"SameSourceOnConnected", kIsSource, true, kSource, true, 0, kSource, false},
        UsageCase{"SameOrdinaryOnConnected", kIsConfiguration, false, kOrdinary, true, 0, kOrdinary,
                  false}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

// Construction reads every channel's defaults under a single lock, so ch0 starts as a source
// channel and ch2 as a configuration channel.
TEST_F(SwitchAttributes, ChannelFlagsStartFromTheUsageBytesAndReadTheSwitchState) {
    setUsage(0, kSource);
    setUsage(2, kConfiguration);
    auto container = makeContainer();
    // All defaults under one lock, released without commit.
    EXPECT_EQ(module_.locks, 1u);
    EXPECT_FALSE(module_.isLocked());
    const bool expectedSource[] = {true, false, false, false};
    const bool expectedConfiguration[] = {false, false, true, false};
    for (int channel = 0; channel < 4; ++channel) {
        const std::string name = "ch" + std::to_string(channel);
        SCOPED_TRACE(name);
        EXPECT_EQ(attribute<bool>(kIsSource, name.c_str()).getDesiredValue(),
                  expectedSource[channel]);
        EXPECT_EQ(attribute<bool>(kIsConfiguration, name.c_str()).getDesiredValue(),
                  expectedConfiguration[channel]);
    }

    // Changed behind the attributes: reads follow the byte, never both true.
    setUsage(0, kConfiguration);
    // Each read takes a fresh lock and follows the current byte, and the channel name matches
    // regardless of case; with the construction lock this makes three uncommitted unlocks.
    EXPECT_FALSE(attribute<bool>(kIsSource, "CH0").getValue());
    EXPECT_TRUE(attribute<bool>(kIsConfiguration, "CH0").getValue());
    ASSERT_EQ(module_.unlocks.size(), 3u);
    for (const FakeSwitchModule::Unlock& unlock : module_.unlocks) {
        EXPECT_FALSE(unlock.commit);
    }
}

// A session's proxy refuses the lock on a buffer that a reset gave another layout; then no
// default may be read from it.
TEST_F(SwitchAttributes, ARefusedLockLeavesNoContainerAndNothingRegistered) {
    // Every lock request now fails, so construction must throw before registering anything. No
    // unlock is recorded, because no lock was ever granted.
    module_.lockFailure = kNotInitialized;

    EXPECT_EQ(raisedBy([&] { makeContainer(); }).code, kNotInitialized);

    EXPECT_EQ(raisedBy([&] { registry_.find(kSettlingTime, ""); }).code, kNotFound);
    EXPECT_TRUE(module_.unlocks.empty());
}

// ---- registration ----

TEST_F(SwitchAttributes, DestroyingTheContainerLeavesNothingRegistered) {
    // Module-wide attributes use the empty channel name; per-channel flags are checked at both
    // ends of the chain.
    const std::vector<std::pair<int32_t, std::string>> keys = {
        {kSettlingTime, ""},      {kIsDebounced, ""},        {kInfinitePowerBudget, ""},
        {kIsSource, "ch0"},       {kIsConfiguration, "ch0"}, {kIsSource, "ch3"},
        {kIsConfiguration, "ch3"}};
    auto container = makeContainer();
    for (const auto& key : keys) {
        EXPECT_NE(registry_.find(key.first, key.second.c_str()), nullptr) << key.first;
    }
    // Registration on its own does not mark the registry dirty.
    EXPECT_FALSE(registry_.isDirty());

    // Destruction removes every registration, which frees the ids for a new container.
    container.reset();
    for (const auto& key : keys) {
        EXPECT_EQ(raisedBy([&] { registry_.find(key.first, key.second.c_str()); }).code, kNotFound)
            << key.first;
    }
    EXPECT_NO_THROW(makeContainer());
}

// The second container's registration fails with kDuplicate, and the first container's attributes
// still answer afterward.
TEST_F(SwitchAttributes, ASecondContainerOverTheSameRegistryFailsAndLeavesTheFirst) {
    auto first = makeContainer();
    EXPECT_EQ(raisedBy([&] { makeContainer(); }).code, kDuplicate);
    attribute<double>(kSettlingTime).setValue(0.5);
    EXPECT_FALSE(attribute<bool>(kIsSource, "ch3").getValue());
}

TEST_F(SwitchAttributes, AFailedRemovalIsPrintedAndNotThrown) {
    auto container = makeContainer();
    // Removing one entry behind the container's back makes the container's own removal fail when
    // it is destroyed.
    registry_.remove(registry_.find(kIsDebounced, ""));
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(container.reset());
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Failed! Could not remove attributes from registry."), std::string::npos)
        << printed;
    // The removals go on past the failure: no entry is left pointing at a destroyed attribute.
    EXPECT_EQ(raisedBy([&] { registry_.find(kInfinitePowerBudget, ""); }).code, kNotFound);
    EXPECT_EQ(raisedBy([&] { registry_.find(kSettlingTime, ""); }).code, kNotFound);
}

// ---- initially connected channels ----

struct InitialPairsCase {
    const char* name;
    std::vector<std::pair<int, int>> pairs;
    const char* text;
};

class InitiallyConnectedChannels : public testing::TestWithParam<InitialPairsCase> {};

// The getter builds its text from the topology's initiallyConnectedChannels map. Each pair is
// written as chA->chB with the lower channel first, pairs come in ascending order joined by
// commas, and the text is empty when there are none; for example {3,1},{0,2} gives
// ch0->ch2,ch1->ch3. The attribute's default, unread, must not be what getValue returns.
TEST_P(InitiallyConnectedChannels, ReadAsLowerToHigherPairsInOrder) {
    const InitialPairsCase& c = GetParam();
    auto topology = sstest::makeTopology(4, {});
    for (const auto& pair : c.pairs) {
        topology
            ->initiallyConnectedChannels[{sstest::ch(pair.first), sstest::ch(pair.second)}] = {};
    }
    sass::InitiallyConnectedChannelsGetter getter(topology.get(),
                                                  topology->initiallyConnectedChannels);
    atat::Attribute<std::string> attribute(1151001, "", false, "unread", nullptr, &getter,
                                           &atat::notSettable<std::string>());
    EXPECT_EQ(attribute.getValue(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InitiallyConnectedChannels,
    testing::Values(InitialPairsCase{"None", {}, ""}, InitialPairsCase{"One", {{2, 1}}, "ch1->ch2"},
                    InitialPairsCase{"Two", {{3, 1}, {0, 2}}, "ch0->ch2,ch1->ch3"}),
    [](const testing::TestParamInfo<InitialPairsCase>& info) { return info.param.name; });

}  // namespace
