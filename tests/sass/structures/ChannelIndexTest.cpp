/*
 * Checks that ChannelIndex keeps only the low 16 bits of its argument, and that 0xFFFF is the
 * "none" channel, which converts to the largest size_t and sorts after every real channel.
 */
#include "sass/structures/ChannelIndex.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>

namespace sass {
namespace {

// 65541 is 0x10005, so only 5 remains; -1 truncates to 0xFFFF, the same stored value as none.
TEST(ChannelIndexTest, KeepsTheLow16Bits) {
    const struct {
        int64_t value;
        uint16_t stored;
        size_t converted;
    } cases[] = {
        {0, 0, 0},
        {5, 5, 5},
        {0xFFFE, 0xFFFE, 0xFFFE},
        {-1, 0xFFFF, std::numeric_limits<size_t>::max()},
        {0xFFFF, 0xFFFF, std::numeric_limits<size_t>::max()},
        {65541, 5, 5},
    };
    for (const auto& c : cases) {
        const ChannelIndex channel(c.value);
        EXPECT_EQ(channel.value(), c.stored) << c.value;
        EXPECT_EQ(static_cast<size_t>(channel), c.converted) << c.value;
    }
}

TEST(ChannelIndexTest, NoChannelSortsAfterEveryChannel) {
    EXPECT_TRUE(ChannelIndex::none().isNone());
    EXPECT_EQ(ChannelIndex(-1), ChannelIndex::none());
    EXPECT_LT(ChannelIndex(0xFFFE), ChannelIndex::none());
    EXPECT_LT(ChannelIndex(3), ChannelIndex(4));
    // 65539 truncates to 3, so 65540 is 4 and compares unequal.
    EXPECT_NE(ChannelIndex(3), ChannelIndex(65539 + 1));
    EXPECT_EQ(ChannelIndex(3), ChannelIndex(65539));
}

}  // namespace
}  // namespace sass
