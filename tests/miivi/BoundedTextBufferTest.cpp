#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "miivi/iviwrapper/BoundedTextBuffer.h"

namespace miivi {
namespace {

// One buffer of capacity 5 filled step by step; the byte after it must never be touched.
TEST(BoundedTextBuffer, FillsUpToOneByteShortOfItsCapacity) {
    struct Step {
        const char* text;
        bool whole;
        const char* contents;
    };
    const Step steps[] = {
        {"", true, ""},       // empty: fits, writes nothing
        {"abc", true, "abc"},  // fits
        {"de", false, "abcd"},  // cut
        {"f", false, "abcd"},   // into a full buffer
        {"", false, "abcd"},    // nothing fits a full buffer
    };
    char array[6];
    std::memset(array, '#', sizeof array);
    array[0] = '\0';
    BoundedTextBuffer buffer(array, 5);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        EXPECT_EQ(buffer.append(step.text), step.whole);
        EXPECT_STREQ(array, step.contents);
        EXPECT_EQ(buffer.length(), std::strlen(step.contents));
    }
    EXPECT_EQ(array[5], '#');
}

TEST(BoundedTextBuffer, CapacityZeroWritesNothing) {
    char byte = '#';
    BoundedTextBuffer buffer(&byte, 0);
    EXPECT_FALSE(buffer.append("x"));
    EXPECT_EQ(byte, '#');
}

// A buffer holds a text from the start, also when nothing is ever appended.
TEST(BoundedTextBuffer, IsTerminatedBeforeAnythingIsAppended) {
    for (size_t capacity : {1u, 2u, 8u}) {
        char array[8];
        std::memset(array, '#', sizeof array);
        BoundedTextBuffer buffer(array, capacity);
        EXPECT_TRUE(buffer.append(""));
        EXPECT_STREQ(array, "") << "capacity " << capacity;
        EXPECT_EQ(array[1], '#') << "capacity " << capacity;
    }
}

// "a" (1 byte), "\u00e9" (2), "\u20ac" (3) and U+1F600 (4): a cut never leaves part of one.
TEST(BoundedTextBuffer, CutsBeforeAUtf8CharacterThatDoesNotFitWhole) {
    const char text[] = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // 10 bytes
    struct Case {
        size_t capacity;
        const char* contents;
    };
    const Case cases[] = {
        {1, ""},
        {2, "a"},
        {3, "a"},  // inside the 2-byte character
        {4, "a\xC3\xA9"},
        {5, "a\xC3\xA9"},  // inside the 3-byte character
        {6, "a\xC3\xA9"},
        {7, "a\xC3\xA9\xE2\x82\xAC"},
        {8, "a\xC3\xA9\xE2\x82\xAC"},  // inside the 4-byte character
        {10, "a\xC3\xA9\xE2\x82\xAC"},  // the 4-byte character but its last byte
        {11, text},
        {64, text},
    };
    for (const Case& item : cases) {
        std::vector<char> array(item.capacity + 1, '#');
        BoundedTextBuffer buffer(array.data(), item.capacity);
        const bool whole = std::strcmp(item.contents, text) == 0;
        EXPECT_EQ(buffer.append(text), whole) << "capacity " << item.capacity;
        EXPECT_STREQ(array.data(), item.contents) << "capacity " << item.capacity;
        EXPECT_EQ(buffer.length(), std::strlen(item.contents));
        EXPECT_EQ(array[item.capacity], '#') << "capacity " << item.capacity;
        if (!whole) {
            // Room left by the cut stays unused: a later piece would follow a missing character.
            EXPECT_FALSE(buffer.append("b")) << "capacity " << item.capacity;
            EXPECT_STREQ(array.data(), item.contents) << "capacity " << item.capacity;
        }
    }
}

// Bytes that are no UTF-8 sequence are cut where the room ends, as plain bytes.
TEST(BoundedTextBuffer, CutsInvalidSequencesAtTheRoom) {
    struct Case {
        const char* text;
        const char* contents;
    };
    const Case cases[] = {
        {"\x80\x80\x80\x80\x80\x80", "\x80\x80\x80"},  // continuation bytes only
        {"a\xC3\xA9\xA9\xA9", "a\xC3\xA9"},                // continuation bytes too many
        {"\xFF\x80\x80\x80", "\xFF\x80\x80"},             // no lead byte at all
    };
    for (const Case& item : cases) {
        char array[4];
        BoundedTextBuffer buffer(array, sizeof array);
        EXPECT_FALSE(buffer.append(item.text));
        EXPECT_STREQ(array, item.contents) << item.text;
    }
}

}  // namespace
}  // namespace miivi
