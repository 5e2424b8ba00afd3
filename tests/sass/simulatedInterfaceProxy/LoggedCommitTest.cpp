// A simulated module whose session writes through logged views commits and rolls back only the
// bytes those views noted. The committed state must stay the one a whole copy would give.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kzvold/tStatus.h"
#include "sass/simulatedInterfaceProxy/SimulatedInterfaceProxy_switch.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/switchstate/SwitchStateLayout.h"

namespace sass {
namespace {

using kzhx6::nKZVOLD000::MemoryMapping;
using nKZVOLDS100::tStatus;
using Bytes = std::vector<unsigned char>;

constexpr size_t kRelays = 5;
constexpr size_t kChannels = 6;
constexpr size_t kConnections = 4;
constexpr size_t kSize = computeSwitchStateSize(kRelays, kChannels, kConnections);

// A module of kSize zero bytes mapped as a session maps it, with the switch state over it.
class LoggedModule {
public:
    LoggedModule() : module_(nullptr, kSize, 0, 0, status_) {
        EXPECT_FALSE(status_.isError());
        bytes_ = static_cast<unsigned char*>(module_.map(1, kSize, 1, mapping_, status_));
        EXPECT_NE(bytes_, nullptr);
        changes_ = module_.logMapping(mapping_);
        EXPECT_NE(changes_, nullptr);
        state_ = std::make_unique<SwitchState>(reinterpret_cast<char*>(bytes_), kSize, kRelays,
                                               kChannels, kConnections, changes_);
    }
    ~LoggedModule() {
        module_.unlogMapping(mapping_);
        module_.unmap(mapping_);
    }

    void lock() {
        tStatus status;
        module_.lock(status);
        EXPECT_FALSE(status.isError());
    }
    void unlock(bool commit) {
        tStatus status;
        module_.executeCommandsAndUnlock(nullptr, 0, commit, status);
        EXPECT_FALSE(status.isError());
    }

    Bytes working() const { return Bytes(bytes_, bytes_ + kSize); }

    // The committed copy, read the way that trusts no log: under a plain mapping every lock
    // refreshes the working copy whole from it.
    Bytes committed() {
        tStatus status;
        MemoryMapping plain;
        module_.map(1, kSize, 1, plain, status);
        lock();
        unlock(false);
        lock();
        const Bytes copy = working();
        unlock(false);
        module_.unmap(plain);
        EXPECT_FALSE(status.isError());
        return copy;
    }

    SimulatedInterfaceProxy_switch& module() { return module_; }
    SwitchState& state() { return *state_; }
    const SwitchStateChangeLog& changes() const { return *changes_; }
    size_t offsetOf(const void* byte) const {
        return static_cast<size_t>(static_cast<const unsigned char*>(byte) - bytes_);
    }

private:
    tStatus status_;
    SimulatedInterfaceProxy_switch module_;
    MemoryMapping mapping_;
    SwitchStateChangeLog* changes_ = nullptr;
    unsigned char* bytes_ = nullptr;
    std::unique_ptr<SwitchState> state_;
};

// One random write through the views or, now and then, behind them through a plain mapping.
void writeSomething(LoggedModule& logged, std::mt19937& random) {
    SwitchState& state = logged.state();
    auto below = [&random](size_t bound) {
        return std::uniform_int_distribution<size_t>(0, bound - 1)(random);
    };
    switch (below(8)) {
        case 0:
            state.relayStates.at(below(kRelays)) = RelayState(static_cast<uint8_t>(below(256)));
            break;
        case 1:
            state.relayStates.setSize(below(kRelays + 1));
            break;
        case 2:
            state.channelStates.at(below(kChannels)).setSourceChannel(ChannelIndex(below(kChannels)));
            break;
        case 3:
            state.connectionStates.at(below(kChannels)).at(below(kChannels)) =
                ConnectionState(static_cast<uint8_t>(below(8)));
            break;
        case 4:
            if (state.storedPaths.size() < kConnections) {
                Bytes block(StoredPaths::rowStride(kChannels), 0);
                StoredPath path(block.data(), kChannels);
                for (size_t length = 1 + below(kChannels); length > 0; --length) {
                    path.pushBack(ChannelIndex(below(kChannels)));
                }
                state.storedPaths.pushBack(path);
            }
            break;
        case 5:
            if (!state.storedPaths.empty()) {
                state.storedPaths.erase(state.storedPaths.begin() + below(state.storedPaths.size()));
            }
            break;
        case 6:
            state.name.set(("topology " + std::to_string(below(1000))).c_str());
            break;
        default: {
            tStatus status;
            MemoryMapping plain;
            auto* bytes = static_cast<unsigned char*>(logged.module().map(1, kSize, 1, plain, status));
            // A connection-state cell: the counts must stay within the capacities.
            const size_t row = connectionStatesOffset(kRelays, kChannels) + kCountSize +
                               below(kChannels) * ConnectionStates::rowStride(kChannels);
            bytes[row + kCountSize + below(kChannels)] ^= 0x5A;
            logged.module().unmap(plain);
            break;
        }
    }
}

TEST(LoggedCommitTest, RandomUpdatesCommitAndRollBackAsWholeCopiesWould) {
    LoggedModule logged;
    std::mt19937 random(20261215);
    Bytes expected(kSize, 0);
    for (int update = 0; update < 2000; ++update) {
        logged.lock();
        // A roll-back restores exactly what the last commit kept.
        ASSERT_EQ(logged.working(), expected) << "update " << update;
        for (int write = std::uniform_int_distribution<int>(0, 5)(random); write > 0; --write) {
            writeSomething(logged, random);
        }
        const bool commit = std::bernoulli_distribution(0.6)(random);
        if (commit) {
            expected = logged.working();
        }
        logged.unlock(commit);
        if (update % 50 == 0) {
            ASSERT_EQ(logged.committed(), expected) << "update " << update;
        }
    }
    EXPECT_EQ(logged.committed(), expected);
}

TEST(LoggedCommitTest, AWriteNotesItsBlockOnceAndReadsNoteNothing) {
    LoggedModule logged;
    logged.lock();
    const SwitchState& reader = logged.state();
    EXPECT_FALSE(reader.connectionStates.at(2).at(3).isConnected());
    EXPECT_EQ(reader.storedPaths.size(), 0U);
    EXPECT_TRUE(logged.changes().empty());

    ConnectionStateRow& row = logged.state().connectionStates.at(2);
    row.at(3).setHopConnected(true);
    row.at(4).setHopConnected(true);
    ASSERT_EQ(logged.changes().ranges().size(), 1U);
    // The whole row slot, its count included.
    EXPECT_EQ(logged.changes().ranges()[0].first, logged.offsetOf(row.begin()) - kCountSize);
    EXPECT_EQ(logged.changes().ranges()[0].second, kCountSize + kChannels);
    EXPECT_FALSE(logged.changes().everything());

    logged.unlock(true);
    EXPECT_TRUE(logged.changes().empty());
    // A new round: the same row notes itself again.
    logged.lock();
    logged.state().connectionStates.at(2).at(3).setHopConnected(false);
    EXPECT_EQ(logged.changes().ranges().size(), 1U);
    logged.unlock(false);
    // Rolled back to what the commit kept.
    logged.lock();
    EXPECT_TRUE(logged.changes().empty());
    EXPECT_TRUE(logged.state().connectionStates.at(2).at(3).hopConnected());
    EXPECT_TRUE(logged.state().connectionStates.at(2).at(4).hopConnected());
    logged.unlock(false);
}

TEST(LoggedCommitTest, APlainMappingMakesEveryUpdateAWholeCopyUntilItIsUnmapped) {
    LoggedModule logged;
    tStatus status;
    MemoryMapping plain;
    auto* bytes = static_cast<unsigned char*>(logged.module().map(1, kSize, 1, plain, status));
    ASSERT_NE(bytes, nullptr);
    logged.lock();
    EXPECT_TRUE(logged.changes().everything());
    bytes[kSize - 1] = 0x7E;
    logged.unlock(true);
    logged.lock();
    // Still mapped: the next update cannot trust the log either.
    EXPECT_TRUE(logged.changes().everything());
    logged.unlock(false);
    logged.module().unmap(plain);

    logged.lock();
    EXPECT_FALSE(logged.changes().everything());
    logged.state().relayStates.at(0) = RelayState(1);
    EXPECT_EQ(logged.changes().ranges().size(), 1U);
    logged.unlock(true);
    Bytes expected(kSize, 0);
    expected[kSize - 1] = 0x7E;
    expected[relayStatesOffset() + kCountSize] = 1;
    EXPECT_EQ(logged.committed(), expected);
}

// Mapped and logged in one step, a mapping never counts as plain: the first update after it
// copies only what the views noted, and the committed state is still the one a whole copy gives.
TEST(LoggedCommitTest, AMappingLoggedInOneStepCostsNoWholeCopy) {
    tStatus status;
    SimulatedInterfaceProxy_switch module(nullptr, kSize, 0, 0, status);
    ASSERT_FALSE(status.isError());
    // The log starts out naming everything; the first commit leaves it empty.
    module.lock(status);
    module.executeCommandsAndUnlock(nullptr, 0, true, status);
    ASSERT_FALSE(status.isError());

    MemoryMapping mapping;
    SwitchStateChangeLog* changes = nullptr;
    auto* bytes = static_cast<char*>(module.mapLogged(1, kSize, 1, mapping, changes, status));
    ASSERT_NE(bytes, nullptr);
    ASSERT_NE(changes, nullptr);
    EXPECT_EQ(mapping.address, bytes);
    EXPECT_EQ(mapping.length, kSize);
    SwitchState state(bytes, kSize, kRelays, kChannels, kConnections, changes);

    const uint64_t unlogged = module.unloggedChanges();
    module.lock(status);
    EXPECT_TRUE(changes->empty());
    state.relayStates.pushBack(RelayState(1));
    EXPECT_FALSE(changes->everything());
    module.executeCommandsAndUnlock(nullptr, 0, true, status);
    ASSERT_FALSE(status.isError());
    // Logged writes alone leave the count of unlogged changes where it was.
    EXPECT_EQ(module.unloggedChanges(), unlogged);

    MemoryMapping plain;
    const auto* committed = static_cast<unsigned char*>(module.map(1, kSize, 1, plain, status));
    module.lock(status);
    Bytes expected(kSize, 0);
    expected[relayStatesOffset()] = 1;
    expected[relayStatesOffset() + kCountSize] = 1;
    EXPECT_EQ(Bytes(committed, committed + kSize), expected);
    module.executeCommandsAndUnlock(nullptr, 0, true, status);
    // A commit while a plain mapping exists may hold anything.
    EXPECT_NE(module.unloggedChanges(), unlogged);
    module.unmap(plain);
    module.unlogMapping(mapping);
    module.unmap(mapping);
    EXPECT_FALSE(status.isError());
}

TEST(LoggedCommitTest, ResetsAndNewSizesCountAsUnloggedChanges) {
    tStatus status;
    SimulatedInterfaceProxy_switch module(nullptr, kSize, 0, 0, status);
    const uint64_t start = module.unloggedChanges();
    EXPECT_NE(start, 0U);
    module.lockForReset(status);
    const uint64_t afterReset = module.unloggedChanges();
    EXPECT_NE(afterReset, start);
    module.setSwitchStateBufferSize(kSize, status);
    EXPECT_NE(module.unloggedChanges(), afterReset);
    module.executeCommandsAndUnlock(nullptr, 0, false, status);
    EXPECT_FALSE(status.isError());
}

TEST(LoggedCommitTest, ANoteOutsideTheBufferOrTooManyBytesNameEverything) {
    unsigned char buffer[64] = {};
    unsigned char elsewhere[8] = {};
    SwitchStateChangeLog changes;
    changes.rebase(buffer, sizeof(buffer));
    changes.note(buffer + 60, 4);
    EXPECT_EQ(changes.ranges().size(), 1U);
    changes.note(buffer + 62, 4);
    EXPECT_TRUE(changes.everything());

    changes.clear();
    changes.note(elsewhere, 1);
    EXPECT_TRUE(changes.everything());

    changes.clear();
    // More than half the buffer costs more than one whole copy.
    changes.note(buffer, 20);
    changes.note(buffer + 30, 20);
    EXPECT_TRUE(changes.everything());
    Bytes target(sizeof(buffer), 1);
    EXPECT_FALSE(changes.copyNoted(buffer, target.data()));
}

}  // namespace
}  // namespace sass
