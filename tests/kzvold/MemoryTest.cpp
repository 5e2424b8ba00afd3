/*
 * Checks the status-aware allocation routines, once for the single-object pair and once for the
 * array pair, through one value-parameterized suite. Each case bundles an allocate and a release
 * function pointer with the line that the memory source file records when that routine runs short.
 * The tests cover a usable block on success, a warning passing through untouched, an earlier error
 * turning the call into a no-op that returns null, an impossible size recording
 * kzvolderr_memoryFull at that routine's place, and releasing null.
 */
#include "kzvold/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using nKZVOLDS100::tStatus;

using Allocate = void* (*)(size_t, tStatus&);
using Release = void (*)(void*, tStatus&);

// name becomes the test-name suffix through the generator lambda at the instantiation, so it must
// stay a valid gtest name such as 'Single' or 'Array'.
struct AllocationCase {
    const char* name;
    Allocate allocate;
    Release release;
    // Expected status.line when this routine cannot allocate: 274 for the single routine and 329
    // for the array routine.
    uint64_t failureLine;
};

class AllocateWithStatusTest : public testing::TestWithParam<AllocationCase> {};

TEST_P(AllocateWithStatusTest, AllocatesUsableMemory) {
    tStatus status;
    void* block = GetParam().allocate(64, status);
    ASSERT_NE(block, nullptr);
    // Writing every one of the 64 bytes uses the whole requested size.
    std::memset(block, 0xA5, 64);
    EXPECT_EQ(status.code, 0);
    GetParam().release(block, status);
}

TEST_P(AllocateWithStatusTest, WarningDoesNotStopAllocation) {
    tStatus status;
    // A positive code is a warning: the allocation still runs and the code stays 3.
    status.set(3, "kzhx6", "w.cpp", 1);
    void* block = GetParam().allocate(8, status);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(status.code, 3);
    GetParam().release(block, status);
}

TEST_P(AllocateWithStatusTest, ErrorInStatusGivesNullAndKeepsError) {
    tStatus status;
    // A negative code already in the status makes the allocation return null, and the first
    // error's file is kept.
    status.set(-52006, "kzhx6", "first.cpp", 1);
    EXPECT_EQ(GetParam().allocate(8, status), nullptr);
    EXPECT_EQ(status.code, -52006);
    EXPECT_STREQ(status.file, "first.cpp");
}

TEST_P(AllocateWithStatusTest, ShortageRecordsMemoryFullWithItsLine) {
    tStatus status;
    // SIZE_MAX cannot be met, so null comes back with the memory-full code, component 'kzhx6' and
    // the memory file's name.
    EXPECT_EQ(GetParam().allocate(SIZE_MAX, status), nullptr);
    EXPECT_EQ(status.code, nKZVOLDS100::kzvolderr_memoryFull);
    EXPECT_STREQ(status.component, "kzhx6");
    EXPECT_STREQ(status.file, nKZVOLD000::kMemoryFile);
    EXPECT_EQ(status.line, GetParam().failureLine);
}

TEST_P(AllocateWithStatusTest, ReleaseOfNullIsHarmless) {
    tStatus status;
    GetParam().release(nullptr, status);
    EXPECT_EQ(status.code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Routines, AllocateWithStatusTest,
    testing::Values(AllocationCase{"Single", nKZVOLD000::allocateWithStatus,
                                   nKZVOLD000::releaseWithStatus, 274},
                    AllocationCase{"Array", nKZVOLD000::allocateArrayWithStatus,
                                   nKZVOLD000::releaseArrayWithStatus, 329}),
    [](const testing::TestParamInfo<AllocationCase>& info) { return info.param.name; });

}  // namespace
