// The exports as a program that loads the core library calls them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ExportCodes.h"
#include "ExportTestSupport.h"
#include "kzhx6.h"

namespace {

using kzhx6test::callerGrow;
using kzhx6test::CallerStatus;
using kzhx6test::detailsOf;
using kzhx6test::lastError;
using kzhx6test::codes::kHandleNotOpen;

// Clearing the process-wide store (handle 0) before each test keeps one test's error out of the
// next.
class ExportsTest : public testing::Test {
protected:
    void SetUp() override { kzhx6_clearLastError(0); }
};

TEST_F(ExportsTest, AClearedStoreReadsAsAnEmptyObject) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    // 3 is "{}" plus its terminator.
    EXPECT_EQ(kzhx6_getLastErrorJSON(0, buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "{}");

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(kzhx6_getLastErrorJSON(0, buffer, 1), 3u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');

    // Size 0 writes nothing; the terminator seen is the one the previous call left.
    EXPECT_EQ(kzhx6_getLastErrorJSON(0, buffer, 0), 3u);
    EXPECT_EQ(buffer[0], '\0');
    // A null buffer with a nonzero size only reports the length.
    EXPECT_EQ(kzhx6_getLastErrorJSON(0, nullptr, sizeof buffer), 3u);
}

TEST_F(ExportsTest, ClosingAHandleThatIsNotOpenFailsTheSameTwice) {
    EXPECT_EQ(kzhx6_closeSession(999, nullptr), kHandleNotOpen);
    const std::string first = lastError(0);
    // The second failure leaves the same text, so the store keeps the latest error rather than
    // adding to it.
    EXPECT_EQ(kzhx6_closeSession(999, nullptr), kHandleNotOpen);
    EXPECT_EQ(lastError(0), first);

    const kztest::RaisedError error = detailsOf(kHandleNotOpen, first.c_str());
    EXPECT_EQ(error.errorConstant, "internalSoftwareErrorInvalidSessionHandle");
    EXPECT_EQ(error.component, "kzhx6");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData, "[]");
}

TEST_F(ExportsTest, AnIncomingErrorIsReturnedUntouched) {
    CallerStatus status(-5);
    // A negative incoming code comes back unchanged, with no text and nothing in the process
    // store.
    EXPECT_EQ(kzhx6_closeSession(999, &status), -5);
    EXPECT_EQ(status.code, -5);
    EXPECT_EQ(status.json, nullptr);
    EXPECT_EQ(lastError(0), "{}");
}

TEST_F(ExportsTest, AnErrorReplacesAWarningInTheCallersRecordOnly) {
    CallerStatus status(7);
    // The code 7 is replaced by the failure. The text is grown through the caller's own callback,
    // and the process store stays clear.
    EXPECT_EQ(kzhx6_closeSession(0, &status), kHandleNotOpen);
    EXPECT_EQ(status.code, kHandleNotOpen);
    EXPECT_EQ(status.grow, &callerGrow);
    ASSERT_NE(status.json, nullptr);
    EXPECT_EQ(detailsOf(status.code, status.json).errorConstant,
              "internalSoftwareErrorInvalidSessionHandle");
    EXPECT_EQ(lastError(0), "{}");
}

TEST_F(ExportsTest, AHandleThatIsNotOpenReadsAndClearsTheProcessStore) {
    kzhx6_closeSession(42, nullptr);
    const std::string stored = lastError(0);
    // A handle that is not open reads the same text as the process store, and clearing through
    // that handle empties the store.
    EXPECT_EQ(lastError(42), stored);
    kzhx6_clearLastError(42);
    EXPECT_EQ(lastError(0), "{}");
}

}  // namespace
