/*
 * Checks the console trace destination returned by consoleTraceDestination() and the initial state
 * of the shared platform trace. describe copies as much of its description as fits, always with a
 * terminator, writes nothing for a size of 0, and reports the full length through an optional
 * pointer. write sends text to standard error, either up to its terminator or for a given count,
 * and never treats it as a format.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kzvold/ConsoleTraceDestination.h"
#include "kzvold/Trace.h"

namespace {

using kzhx6::nKZVOLD000::consoleTraceDestination;
using kzhx6::nKZVOLD000::iTraceDestination;

struct DescribeCase {
    uint64_t size;
    const char* expected;
};

class ConsoleDescribeTest : public testing::TestWithParam<DescribeCase> {};

TEST_P(ConsoleDescribeTest, CopiesWhatFitsAndReportsFullSize) {
    char buffer[64];
    // The 'X' fill shows whether anything was written, which is what the size-0 case checks.
    std::memset(buffer, 'X', sizeof buffer);
    uint64_t length = 0;
    iTraceDestination& destination = consoleTraceDestination();
    destination.describe(buffer, GetParam().size, &length);
    // 20 is the description's 19 characters plus the terminator, reported whatever the buffer
    // size.
    EXPECT_EQ(length, 20u);
    if (GetParam().size == 0) {
        EXPECT_EQ(buffer[0], 'X');
    } else {
        EXPECT_STREQ(buffer, GetParam().expected);
    }
}

// Size 5 keeps 4 characters and the terminator, giving ' --d'. Size 19 stops one character short,
// and 20 is the first size that holds the whole text.
INSTANTIATE_TEST_SUITE_P(Sizes, ConsoleDescribeTest,
                         testing::Values(DescribeCase{0, ""}, DescribeCase{1, ""},
                                         DescribeCase{5, " --d"},
                                         DescribeCase{19, " --destination vol"},
                                         DescribeCase{20, " --destination vold"},
                                         DescribeCase{64, " --destination vold"}));

TEST(ConsoleTraceDestinationTest, DescribeWithoutLengthOutput) {
    char buffer[8];
    // A null length pointer is accepted, and 8 bytes hold 7 characters plus the terminator.
    consoleTraceDestination().describe(buffer, sizeof buffer, nullptr);
    EXPECT_STREQ(buffer, " --dest");
}

TEST(ConsoleTraceDestinationTest, WritesToStandardError) {
    iTraceDestination& destination = consoleTraceDestination();
    const char unterminated[3] = {'a', 'b', 'c'};
    testing::internal::CaptureStderr();
    destination.write("whole text|");
    // Only the first 7 characters, 'counted', are written.
    destination.write("counted text", 7);
    destination.write("|");
    // An explicit count lets an unterminated array be written.
    destination.write(unterminated, 3);
    destination.write("|%d|");  // the text is never a format
    // flush and close add no output of their own.
    destination.flush();
    destination.close();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "whole text|counted|abc|%d|");
}

TEST(ConsoleTraceDestinationTest, Identity) {
    iTraceDestination& destination = consoleTraceDestination();
    EXPECT_EQ(destination.isReady(), 1);
    EXPECT_STREQ(destination.name(), "kzsdbg_printf");
}

TEST(PlatformTraceTest, WritesToTheConsoleWithItsInitialSettings) {
    const kzhx6::nKZVOLD000::tTrace& trace = kzhx6::nKZVOLD000::platformTrace();
    EXPECT_EQ(trace.destination(), &consoleTraceDestination());
    // One expected value per switch. The array's 11 entries must match kSwitchCount for the loop
    // to stay in range.
    const uint8_t expected[] = {1, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1};
    for (size_t i = 0; i < kzhx6::nKZVOLD000::tTrace::kSwitchCount; ++i) {
        EXPECT_EQ(trace.switchAt(i), expected[i]) << i;
    }
    EXPECT_EQ(trace.firstValue(), 50u);
    EXPECT_EQ(trace.secondValue(), 0u);
    // In its initial state the trace has created no mutex and buffered nothing.
    EXPECT_FALSE(trace.mutexCreated());
    EXPECT_EQ(trace.bufferedLength(), 0u);
}

}  // namespace
