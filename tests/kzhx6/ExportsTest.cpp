// The exports as a program that loads the core library calls them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "errors/Exception.h"
#include "kzhx6.h"
#include "support/RaisedError.h"

namespace {

constexpr int32_t kInvalidSessionHandle = static_cast<int32_t>(0xBFFA5041u);

// The caller's own buffer manager: the library grows the text only through it.
bool callerGrow(kzerr_Status* self, uint32_t size) {
    if (size == 0) {
        std::free(self->json);
        self->json = nullptr;
        self->capacity = 0;
        return true;
    }
    if (size <= self->capacity) {
        return true;
    }
    char* text = static_cast<char*>(std::realloc(self->json, size));
    if (text == nullptr) {
        return false;
    }
    if (self->json == nullptr) {
        std::strcpy(text, "{}");
    }
    self->json = text;
    self->capacity = size;
    return true;
}

struct CallerStatus : kzerr_Status {
    explicit CallerStatus(int32_t initial) : kzerr_Status{initial, 0, &callerGrow, nullptr} {}
    ~CallerStatus() { grow(this, 0); }
};

std::string lastError(uint64_t session) {
    const size_t needed = kzhx6_getLastErrorJSON(session, nullptr, 0);
    std::string text(needed, '\0');
    kzhx6_getLastErrorJSON(session, text.data(), text.size());
    if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

kztest::RaisedError detailsOf(int32_t code, const char* json) {
    kzerr::Exception holder;
    holder.status().code = code;
    holder.status().setJson(json);
    return kztest::describe(holder);
}

class ExportsTest : public testing::Test {
protected:
    void SetUp() override { kzhx6_clearLastError(0); }
};

TEST_F(ExportsTest, AClearedStoreReadsAsAnEmptyObject) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(kzhx6_getLastErrorJSON(0, buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "{}");

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(kzhx6_getLastErrorJSON(0, buffer, 1), 3u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');

    EXPECT_EQ(kzhx6_getLastErrorJSON(0, buffer, 0), 3u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(kzhx6_getLastErrorJSON(0, nullptr, sizeof buffer), 3u);
}

TEST_F(ExportsTest, ClosingAHandleThatIsNotOpenFailsTheSameTwice) {
    EXPECT_EQ(kzhx6_closeSession(999, nullptr), kInvalidSessionHandle);
    const std::string first = lastError(0);
    EXPECT_EQ(kzhx6_closeSession(999, nullptr), kInvalidSessionHandle);
    EXPECT_EQ(lastError(0), first);

    const kztest::RaisedError error = detailsOf(kInvalidSessionHandle, first.c_str());
    EXPECT_EQ(error.errorConstant, "internalSoftwareErrorInvalidSessionHandle");
    EXPECT_EQ(error.component, "kzhx6");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData, "[]");
}

TEST_F(ExportsTest, AnIncomingErrorIsReturnedUntouched) {
    CallerStatus status(-5);
    EXPECT_EQ(kzhx6_closeSession(999, &status), -5);
    EXPECT_EQ(status.code, -5);
    EXPECT_EQ(status.json, nullptr);
    EXPECT_EQ(lastError(0), "{}");
}

TEST_F(ExportsTest, AnErrorReplacesAWarningInTheCallersRecordOnly) {
    CallerStatus status(7);
    EXPECT_EQ(kzhx6_closeSession(0, &status), kInvalidSessionHandle);
    EXPECT_EQ(status.code, kInvalidSessionHandle);
    EXPECT_EQ(status.grow, &callerGrow);
    ASSERT_NE(status.json, nullptr);
    EXPECT_EQ(detailsOf(status.code, status.json).errorConstant,
              "internalSoftwareErrorInvalidSessionHandle");
    EXPECT_EQ(lastError(0), "{}");
}

TEST_F(ExportsTest, AHandleThatIsNotOpenReadsAndClearsTheProcessStore) {
    kzhx6_closeSession(42, nullptr);
    const std::string stored = lastError(0);
    EXPECT_EQ(lastError(42), stored);
    kzhx6_clearLastError(42);
    EXPECT_EQ(lastError(0), "{}");
}

}  // namespace
