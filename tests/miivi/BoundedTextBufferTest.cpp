#include <gtest/gtest.h>

#include <cstring>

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
        {"", true, "abcd"},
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

}  // namespace
}  // namespace miivi
