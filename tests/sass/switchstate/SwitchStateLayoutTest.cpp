/*
 * Pins down the byte layout that a SwitchState views over a caller's buffer: a 32-byte name, then
 * blocks for relays, channels, connection cells and stored paths, each opening with a 4-byte
 * count. The tests check size and offsets for several shapes and compare a reset state and a
 * connected state byte for byte. They also show that a buffer with a stored count above R, N or K,
 * or with no NUL in the name, is refused and left unchanged, and that a second view over copied
 * bytes reads the same state.
 */
#include "sass/switchstate/SwitchStateLayout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "SwitchStateTestSupport.h"
#include "sass/switchstate/ChannelStateUpdater.h"
#include "sass/switchstate/SwitchState.h"
#include "sass/switchstate/SwitchStateErrors.h"
#include "sass/utility/ErrorCodes.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

TEST(SwitchStateLayoutTest, SizesAndBlockOffsets) {
    const struct {
        size_t relays, channels, connections;
        // size is the whole buffer, and the three block values are the offsets of the channel,
        // connection and path blocks.
        size_t size, channelBlock, connectionBlock, pathBlock;
    } cases[] = {
        {3, 2, 1, 81, 39, 53, 69},
        {111, 16, 64, 2863, 147, 231, 555},
        {0, 0, 0, 48, 36, 40, 44},
        // 6620 4x64 matrix: 256 relays, 68 channels, 256 pairs.
        {256, 68, 256, 41380, 292, 636, 5536},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.relays << "," << c.channels << "," << c.connections);
        EXPECT_EQ(computeSwitchStateSize(c.relays, c.channels, c.connections), c.size);
        EXPECT_EQ(
            computeSwitchStateSize(c.relays, c.channels, c.connections),
            c.relays + c.channels * (c.channels + 9) + 2 * c.connections * (c.channels + 2) + 48);
        EXPECT_EQ(relayStatesOffset(), 32u);
        // Each block follows the one before it: relays take 4 + R bytes from 32, giving 39 for R =
        // 3; channels take 4 + 5N, giving 53; the matrix takes 4 + N(4 + N), giving 69; after the
        // path count, each path slot is 4 + 2N bytes.
        EXPECT_EQ(channelStatesOffset(c.relays), c.channelBlock);
        EXPECT_EQ(connectionStatesOffset(c.relays, c.channels), c.connectionBlock);
        EXPECT_EQ(storedPathsOffset(c.relays, c.channels), c.pathBlock);
    }
}

// The smallest switch state, byte by byte: R = 3, N = 2, K = 1 with the pair (0, 1).
TEST(SwitchStateLayoutTest, ResetAndConnectWriteTheDocumentedBytes) {
    const auto topology = sstest::makeTopology(2, {{0, 1}});
    sstest::ResetSwitchState reset(*topology, 3, "m/t");
    std::vector<unsigned char> expected(81, 0);
    std::memcpy(expected.data(), "m/t", 3);
    const auto put = [&](size_t offset, std::vector<unsigned char> bytes) {
        std::memcpy(expected.data() + offset, bytes.data(), bytes.size());
    };
    put(32, {3, 0, 0, 0, 0, 0, 0});  // relays: count 3, open
    // Each channel is one zero byte followed by four 0xFF bytes.
    put(39, {2, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF});  // channels
    // The matrix is a row count, then for each row a cell count and N one-byte cells, so row 0's
    // cells sit at 61 and 62 and row 1's at 67 and 68.
    put(53, {2, 0, 0, 0, 2, 0, 0, 0, 0, 1, 2, 0, 0, 0, 1, 0});  // matrix, bit 0 on (0, 1)
    put(69, {0, 0, 0, 0});                                      // no stored path
    const auto bytes = [&] {
        return std::vector<unsigned char>(reset.bytes().begin(), reset.bytes().end());
    };
    EXPECT_EQ(bytes(), expected);

    ChannelStateUpdater updater(&reset.state().channelStates, &reset.state().connectionStates,
                                &reset.state().storedPaths);
    // Connecting 1 to 0 adds the 2 bit to cells (0,1) at 62 and (1,0) at 67, turning 1 into 3, and
    // stores the path; the channel bytes stay as they were.
    updater.applyConnect(sstest::path({1, 0}));
    put(62, {3});
    put(67, {3});
    // The slot is a 4-byte length followed by 2-byte channel indices.
    put(69, {1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0});  // one path of length 2: 1, 0
    EXPECT_EQ(bytes(), expected);
}

TEST(SwitchStateLayoutTest, RefusesBuffersThatDoNotHoldTheLayout) {
    const size_t size = computeSwitchStateSize(3, 2, 1);
    // Builds a full-size zero buffer with one byte changed, so each case breaks exactly one stored
    // value.
    const auto withByte = [&](size_t offset, char value) {
        std::vector<char> buffer(size, 0);
        buffer[offset] = value;
        return buffer;
    };
    std::vector<char> noNul(size, 0);
    std::memset(noNul.data(), 'x', 32);
    // Offsets follow the R = 3, N = 2, K = 1 layout: 32 is the relay count, 39 the channel count,
    // 53 the row count, 63 row 1's cell count, 69 the path count and 73 the first slot's length. A
    // stored count above its limit reports the same code as a short buffer.
    const struct {
        const char* what;
        std::vector<char> buffer;
        size_t size;
        int32_t code;
        const char* comment;
    } cases[] = {
        {"one byte short", std::vector<char>(size, 0), size - 1,
         errorBufferWrapperInsufficientCapacity,
         "Capacity cannot be zero or less than required size."},
        {"relay count above R", withByte(32, 4), size, errorBufferWrapperInsufficientCapacity,
         "Capacity cannot be zero or less than required size."},
        {"channel count above N", withByte(39, 3), size, errorBufferWrapperInsufficientCapacity,
         "Capacity cannot be zero or less than required size."},
        {"row count above N", withByte(53, 3), size, errorBufferWrapperInsufficientCapacity,
         "Capacity cannot be zero or less than required size."},
        {"cell count of row 1 above N", withByte(63, 3), size,
         errorBufferWrapperInsufficientCapacity,
         "Capacity cannot be zero or less than required size."},
        {"path count above K", withByte(69, 2), size, errorBufferWrapperInsufficientCapacity,
         "Capacity cannot be zero or less than required size."},
        {"path length above N", withByte(73, 3), size, errorBufferWrapperInsufficientCapacity,
         "Capacity cannot be zero or less than required size."},
        {"name without NUL", noNul, size, errorStringArrayWrapperMalformedString,
         "Malformed string received."},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        // Keeping a copy shows that a refused buffer is left unchanged byte for byte.
        const std::vector<char> before = c.buffer;
        const kztest::RaisedError error =
            kztest::raisedBy([&] { SwitchState state(c.buffer.data(), c.size, 3, 2, 1); });
        EXPECT_EQ(error.code, c.code) << std::hex << error.code;
        EXPECT_EQ(error.orderedData, "[" + kztest::commentEntry(c.comment) + "]");
        EXPECT_EQ(c.buffer, before);
    }
}

TEST(SwitchStateLayoutTest, RefusesEmptyTopologiesAndNullBuffers) {
    // The buffer is large enough for 3, 2, 1, so the refusals come from the zero counts or the
    // null pointer, not from its size.
    std::vector<char> buffer(computeSwitchStateSize(3, 2, 1), 0);
    const struct {
        const char* what;
        char* buffer;
        size_t relays, channels, connections;
        int32_t code;
    } cases[] = {
        {"no relays", buffer.data(), 0, 2, 1, errorBufferWrapperInsufficientCapacity},
        {"no channels", buffer.data(), 3, 0, 1, errorBufferWrapperInsufficientCapacity},
        {"no connection-list entries", buffer.data(), 3, 2, 0,
         errorBufferWrapperInsufficientCapacity},
        {"null buffer", nullptr, 3, 2, 1, errorNullPointer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const kztest::RaisedError error = kztest::raisedBy([&] {
            SwitchState state(c.buffer, buffer.size(), c.relays, c.channels, c.connections);
        });
        EXPECT_EQ(error.code, c.code) << std::hex << error.code;
    }
}

// Views built later over the same memory see every change: the stored counts are the only size
// information.
TEST(SwitchStateLayoutTest, ASecondViewSeesTheChangesOfTheFirst) {
    const auto topology = sstest::makeTopology(3, {{0, 1}, {1, 2}});
    sstest::ResetSwitchState reset(*topology);
    ChannelStateUpdater updater(&reset.state().channelStates, &reset.state().connectionStates,
                                &reset.state().storedPaths);
    updater.applyConnect(sstest::path({0, 1}));
    reset.state().relayStates.at(2).increment();

    // Using a copy of the bytes rather than the original buffer shows that counts and contents
    // travel with the memory alone.
    std::vector<char> copy = reset.bytes();
    // The second view is given only R = 3, N = 3 and K = 2, and reads its sizes and contents from
    // what the first view wrote.
    SwitchState second(copy.data(), copy.size(), 3, 3, 2);
    EXPECT_STREQ(second.name.c_str(), "test/Topology");
    EXPECT_EQ(second.relayStates.size(), 3u);
    EXPECT_TRUE(second.relayStates.at(2).isClosed());
    EXPECT_EQ(second.storedPaths.size(), 1u);
    EXPECT_TRUE(second.storedPaths.equals(reset.state().storedPaths));
    EXPECT_TRUE(second.connectionStates.equals(reset.state().connectionStates));
    EXPECT_TRUE(second.channelStates.equals(reset.state().channelStates));
}

}  // namespace
}  // namespace sass
