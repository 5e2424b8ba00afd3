/*
 * Exercises RelayActionWriter with recording doubles: a lock that stores every queued word, an
 * assembler that turns each step into one readable word, and a combiner that reverses the steps.
 * Every writer the fixture builds shares one relay-state buffer and one RelayDriveBookkeeper, so a
 * change made by one execute is seen by the next. The tests check the queued words, the number of
 * appends to the lock and the relay states left behind. ReconnectTest puts a
 * ChannelToRelayActionTranslator in front of the writer to follow a connect, a disconnect and a
 * reconnect.
 */
#include "sass/command/RelayActionWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "RelayStatesBuffer.h"
#include "sass/command/ChannelToRelayActionTranslator.h"
#include "sass/command/CommandErrors.h"
#include "sass/command/NullCommandCombiner.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

// A lock that only records what is queued on it.
class RecordingLock : public AutoSwitchStateBufferLockInterface {
public:
    // Each append clears committed, so a false value afterwards means nothing committed after the
    // last append.
    void appendCommands(const std::vector<uint32_t>& words) override {
        ++appends;
        committed = false;
        this->words.insert(this->words.end(), words.begin(), words.end());
    }
    void commit() override { committed = true; }

    std::vector<uint32_t> words;
    // Counts calls, not words, so a test can show that an operation with nothing to do made no
    // append at all.
    int appends = 0;
    bool committed = false;
};

// Words that show each step: relay-states 0x100 * relay + operation, apply 0xA, boundary 0xB,
// wait 0xC0000 + microseconds.
class ReadableAssembler : public CommandAssemblerInterface {
public:
    std::vector<uint32_t> assemble(const RelayCommandSteps& steps) const override {
        std::vector<uint32_t> words;
        for (const RelayCommandStep& step : steps) {
            switch (step.type) {
                case RelayCommandStep::kRelayStates: {
                    // Only the first relay of a relay-states step is encoded, and each step in
                    // these tests carries one relay.
                    const auto& first = *step.relayOperations.begin();
                    words.push_back(static_cast<uint32_t>(0x100 * first.first + first.second));
                    break;
                }
                case RelayCommandStep::kApply:
                    words.push_back(0xA);
                    break;
                case RelayCommandStep::kBoundary:
                    words.push_back(0xB);
                    break;
                default:
                    words.push_back(0xC0000 + step.value);
            }
        }
        return words;
    }
};

// Turns the step list around, to show that the words are assembled after combining.
class ReversingCombiner : public CommandCombinerInterface {
public:
    void combine(RelayCommandSteps& steps) const override {
        std::reverse(steps.begin(), steps.end());
    }
};

constexpr uint32_t kApply = 0xA;
constexpr uint32_t kBoundary = 0xB;
// Builds the expected words with the same rule as ReadableAssembler; closing relay 4 gives 0x400 +
// kClose.
uint32_t closeWord(uint32_t relay) {
    return 0x100 * relay + RelayCommandStep::kClose;
}
uint32_t openWord(uint32_t relay) {
    return 0x100 * relay + RelayCommandStep::kOpen;
}

class RelayActionWriterTest : public testing::Test {
protected:
    // By default relays 1 and 3 are closed and 0, 2 and 4 are open, with a limit of four closed
    // relays.
    explicit RelayActionWriterTest(std::vector<uint8_t> states = {0, 1, 0, 1, 0},
                                   uint64_t limit = 4)
        : relays_(std::move(states)), bookkeeper_(relays_.view(), limit) {}

    RelayActionWriter writer(const CommandCombinerInterface& combiner = nullCommandCombiner()) {
        return RelayActionWriter(sequencer_, combiner, assembler_, initialClose_, bookkeeper_,
                                 relays_.view());
    }

    kztest::RelayStatesBuffer relays_;
    RelayDriveBookkeeper bookkeeper_;
    // Relays are held, not pulsed, so the 3000 wait that pulsed steps use never shows up in these
    // words.
    const RelayStepSequencer sequencer_{false, 3000};
    const ReadableAssembler assembler_;
    const RelayIndexSet initialClose_{4, 0, 1};
    RecordingLock lock_;
};

TEST_F(RelayActionWriterTest, ExecuteQueuesTheWordsOfTheChangesWithoutCommit) {
    // Committing first means the false check below can only hold if execute's own append cleared
    // the flag and nothing committed afterwards.
    lock_.commit();
    // open(2) targets a relay that is already open, so the filter drops it and it leaves no word
    // and no state change.
    writer().execute({RelayAction::close(0), RelayAction::open(1), RelayAction::open(2)}, lock_);
    EXPECT_EQ(lock_.words, (std::vector<uint32_t>{closeWord(0), openWord(1), kApply}));
    EXPECT_FALSE(lock_.committed);
    EXPECT_EQ(relays_.states(), (std::vector<uint8_t>{1, 0, 0, 1, 0}));
}

TEST_F(RelayActionWriterTest, TheCombinerRewritesTheStepsBeforeAssembly) {
    const ReversingCombiner combiner;
    // Held sequencing gives boundary, close(2), apply, and the combiner reverses that before
    // assembly, so apply comes out first.
    writer(combiner).execute({RelayAction::boundary(), RelayAction::close(2)}, lock_);
    EXPECT_EQ(lock_.words, (std::vector<uint32_t>{kApply, closeWord(2), kBoundary}));
}

TEST_F(RelayActionWriterTest, ARefusedCloseQueuesNothing) {
    const kztest::RaisedError error = kztest::raisedBy([&] {
        // Relays 1 and 3 are already closed. Closing 0 and 2 reaches the limit of four, and
        // closing 4 would make five, so the call throws before any word reaches the lock.
        writer().execute({RelayAction::close(0), RelayAction::close(2), RelayAction::close(4)},
                         lock_);
    });
    EXPECT_EQ(error.code, seas_constants::ERR_CANNOT_EXCEED_RELAY_DRIVE_LIMIT);
    EXPECT_EQ(lock_.appends, 0);
}

TEST_F(RelayActionWriterTest, OneWriterQueuesOnlyEachExecutesOwnWords) {
    RelayActionWriter reused = writer();
    reused.execute({RelayAction::close(0), RelayAction::open(1), RelayAction::open(3)}, lock_);
    lock_.words.clear();
    // After the first call only relay 0 is closed, and this call's words hold nothing carried over
    // from that call.
    reused.execute({RelayAction::close(2)}, lock_);
    EXPECT_EQ(lock_.words, (std::vector<uint32_t>{closeWord(2), kApply}));

    // A refused close leaves its lists half built; the next execute starts from nothing.
    EXPECT_TRUE(kztest::raisedBy([&] {
                    // With 0 and 2 closed, closing 1 and 3 reaches four and closing 4 would make
                    // five, so this call throws.
                    reused.execute(
                        {RelayAction::close(1), RelayAction::close(3), RelayAction::close(4)},
                        lock_);
                }).thrown);
    lock_.words.clear();
    reused.execute({RelayAction::open(1)}, lock_);
    EXPECT_EQ(lock_.words, (std::vector<uint32_t>{openWord(1), kApply}));
    // Relay 3 stays closed from the refused call, because the bookkeeper writes the buffer before
    // it refuses and nothing here rolls the buffer back.
    EXPECT_EQ(relays_.states(), (std::vector<uint8_t>{1, 0, 1, 1, 0}));
}

TEST_F(RelayActionWriterTest, OpenAllClosedRelaysInAscendingIndex) {
    writer().openAllClosedRelays(lock_);
    EXPECT_EQ(lock_.words, (std::vector<uint32_t>{openWord(1), openWord(3), kApply}));
    EXPECT_EQ(relays_.states(), (std::vector<uint8_t>(5, 0)));

    // With every relay open there is nothing to queue.
    writer().openAllClosedRelays(lock_);
    // The count is still one because the second writer, with nothing to open, appended nothing.
    EXPECT_EQ(lock_.appends, 1);
}

TEST_F(RelayActionWriterTest, CloseTheOpenInitialStateRelaysInAscendingIndex) {
    writer().closeInitialStateRelays(lock_);
    // Relay 1 of the initial set is already closed, so only 0 and 4 are closed, in ascending
    // order.
    EXPECT_EQ(lock_.words, (std::vector<uint32_t>{closeWord(0), closeWord(4), kApply}));

    writer().closeInitialStateRelays(lock_);
    EXPECT_EQ(lock_.appends, 1);
}

// A connection whose lazy-close relay stays closed after a disconnect.
class ReconnectTest : public RelayActionWriterTest {
protected:
    ReconnectTest() : RelayActionWriterTest({0, 0, 0}, 2) {}

    // Each call uses a fresh lock and a fresh writer but the shared bookkeeper and buffer, so
    // relay states carry over from one call to the next.
    std::vector<uint32_t> wordsOf(int32_t action) {
        RecordingLock lock;
        const std::vector<ChannelAction> route{
            ChannelAction({ChannelIndex(0), ChannelIndex(1)}, true, action)};
        writer().execute(translator_.translate(route), lock);
        return lock.words;
    }

    // For the same channel pair the connection closes relay 0, relay 2 is lazy-open and relay 1 is
    // lazy-close.
    const ConnectionMap connections_{{key_, {0}}};
    const ConnectionMap lazyOpen_{{key_, {2}}};
    const ConnectionMap lazyClose_{{key_, {1}}};
    const ChannelToRelayActionTranslator translator_{connections_, lazyOpen_, lazyClose_};

private:
    static inline const DirectlyConnectableChannels key_{ChannelIndex(0), ChannelIndex(1)};
};

TEST_F(ReconnectTest, TheLazyCloseRelayIsNotClosedAgainNorCountedTwice) {
    EXPECT_EQ(wordsOf(ChannelAction::kConnect),
              (std::vector<uint32_t>{closeWord(0), closeWord(1), kApply}));
    // The disconnect opens only relay 0, and relay 1 stays closed.
    EXPECT_EQ(wordsOf(ChannelAction::kDisconnect), (std::vector<uint32_t>{openWord(0), kApply}));
    EXPECT_EQ(relays_.states(), (std::vector<uint8_t>{0, 1, 0}));
    // Limit 2: relay 1 still counts, relay 0 is the second.
    EXPECT_EQ(wordsOf(ChannelAction::kConnect), (std::vector<uint32_t>{closeWord(0), kApply}));
}

}  // namespace
}  // namespace sass
