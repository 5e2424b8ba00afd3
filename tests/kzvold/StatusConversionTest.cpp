/*
 * Checks how a platform tStatus becomes this library's JSON-carrying status and how failures
 * become exceptions. toJson copies the code into an OwnedStatus and, for a full-size record with a
 * non-zero code, writes file, line and component, leaving empty fields out. A short record gives
 * '{}', and success leaves no buffer at all. throwIfFailed throws kzerr::Exception for negative
 * codes but not during unwinding, and ThrowingStatus runs that check when it leaves scope.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "errors/Exception.h"
#include "errors/Status.h"
#include "kzvold/ThrowingStatus.h"
#include "kzvold/tStatus.h"
#include "support/OwnedStatus.h"

namespace {

using nKZVOLDS100::tStatus;

// A status record that releases its buffer at scope end.
using kztest::OwnedStatus;

// Builds the record through set(), so the precedence rule and the field limits of a full-size
// record apply.
tStatus failedPlatformStatus(int64_t code, const char* component, const char* file, uint64_t line) {
    tStatus platform;
    platform.set(code, component, file, line);
    return platform;
}

struct ToJsonCase {
    const char* name;
    int64_t code;
    const char* component;
    const char* file;
    uint64_t line;
    bool shortRecord;
    int32_t expectedCode;
    const char* expectedText;
};

class ToJsonTest : public testing::TestWithParam<ToJsonCase> {};

TEST_P(ToJsonTest, WritesCodeAndPlace) {
    const ToJsonCase& c = GetParam();
    tStatus platform = failedPlatformStatus(c.code, c.component, c.file, c.line);
    if (c.shortRecord) {
        // A structureSize of 16 marks a record holding only its leading fields, so the code is
        // copied but no place is written.
        platform.structureSize = 16;
    }
    OwnedStatus status;
    tStatus::toJson(platform, status);
    EXPECT_EQ(status.code, c.expectedCode);
    EXPECT_STREQ(status.text(), c.expectedText);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ToJsonTest,
    testing::Values(ToJsonCase{"Full", -52006, "kzhx6", "src/a.cpp", 42, false, -52006,
                               R"({"file":"src/a.cpp","line":42,"component":"kzhx6"})"},
                    ToJsonCase{"Warning", 5, "kzhx6", "w.cpp", 1, false, 5,
                               R"({"file":"w.cpp","line":1,"component":"kzhx6"})"},
                    ToJsonCase{"NoFile", -52000, "kzhx6", "", 9, false, -52000,
                               R"({"component":"kzhx6"})"},
                    ToJsonCase{"NoComponent", -52000, "", "b.cpp", 9, false, -52000,
                               R"({"file":"b.cpp","line":9})"},
                    ToJsonCase{"ShortRecord", -52024, "kzhx6", "c.cpp", 9, true, -52024, "{}"},
                    ToJsonCase{"Success", 0, "kzhx6", "d.cpp", 9, false, 0, "{}"}),
    [](const testing::TestParamInfo<ToJsonCase>& info) { return std::string(info.param.name); });

// With success no buffer is allocated; the success case above reads '{}' from text() all the same.
TEST(ToJsonTest, SuccessLeavesStatusWithoutBuffer) {
    OwnedStatus status;
    tStatus::toJson(tStatus{}, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(status.json, nullptr);
}

TEST(ToJsonTest, KeepsTheFirstErrorOfTheStatus) {
    OwnedStatus status;
    ASSERT_NE(status.setJson(R"({"kept":1})"), nullptr);
    // The error -7 arrives with a buffer already set, and a later error must neither replace the
    // code nor touch that text.
    status.code = -7;
    tStatus::toJson(failedPlatformStatus(-52000, "kzhx6", "a.cpp", 1), status);
    EXPECT_EQ(status.code, -7);
    EXPECT_STREQ(status.text(), R"({"kept":1})");
}

TEST(ToJsonTest, ErrorReplacesWarningAndItsDetails) {
    OwnedStatus status;
    ASSERT_NE(status.setJson(R"({"old":1})"), nullptr);
    // A warning, code 3, with its own JSON gives way to the error: both the code and the text are
    // replaced.
    status.code = 3;
    tStatus::toJson(failedPlatformStatus(-52026, "kzhx6", "a.cpp", 2), status);
    EXPECT_EQ(status.code, -52026);
    EXPECT_STREQ(status.text(), R"({"file":"a.cpp","line":2,"component":"kzhx6"})");
}

TEST(ToJsonTest, LongestFileNameFits) {
    const std::string file(100, 'f');
    OwnedStatus status;
    tStatus::toJson(failedPlatformStatus(-1, "123456789", file.c_str(), 4294967295u), status);
    EXPECT_EQ(std::string(status.text()),
              R"({"file":")" + file + R"(","line":4294967295,"component":"123456789"})");
}

TEST(ThrowIfFailedTest, ThrowsExceptionWithCodeAndPlace) {
    try {
        tStatus::throwIfFailed(failedPlatformStatus(-52000, "kzhx6", "m.cpp", 274));
        FAIL() << "no exception";
    } catch (const kzerr::Exception& exception) {
        EXPECT_EQ(exception.status().code, -52000);
        // what() carries the same JSON text that toJson writes.
        EXPECT_STREQ(exception.what(), R"({"file":"m.cpp","line":274,"component":"kzhx6"})");
    }
}

TEST(ThrowIfFailedTest, SuccessAndWarningDoNotThrow) {
    // Code 0 and the positive code 4 are not failures.
    EXPECT_NO_THROW(tStatus::throwIfFailed(tStatus{}));
    EXPECT_NO_THROW(tStatus::throwIfFailed(failedPlatformStatus(4, "kzhx6", "w.cpp", 1)));
}

// Runs the scope-end check of a failed platform status from a destructor.
struct CheckAtScopeEnd {
    tStatus platform = failedPlatformStatus(-52008, "kzhx6", "x.cpp", 1);
    // noexcept(false) is what lets this destructor throw at all; otherwise any throw from it would
    // call std::terminate.
    ~CheckAtScopeEnd() noexcept(false) { tStatus::throwIfFailed(platform); }
};

TEST(ThrowIfFailedTest, DoesNotThrowWhileUnwinding) {
    try {
        CheckAtScopeEnd check;
        // The runtime_error unwinds through check's destructor, and a throw there during unwinding
        // would call std::terminate.
        throw std::runtime_error("first");
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "first");
    } catch (...) {
        FAIL() << "the scope-end check replaced the propagating exception";
    }
}

TEST(PlatformThrowingStatusTest, ThrowsAtScopeEnd) {
    int32_t caught = 0;
    try {
        nKZVOLDS100::ThrowingStatus status;
        // The macro records kzvolderr_resourceNotFound, -52006, and the exception is thrown as
        // status leaves the try block.
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_resourceNotFound);
    } catch (const kzerr::Exception& exception) {
        caught = exception.status().code;
    }
    EXPECT_EQ(caught, -52006);
}

TEST(PlatformThrowingStatusTest, QuietOnSuccessWarningAndUnwinding) {
    EXPECT_NO_THROW({ nKZVOLDS100::ThrowingStatus status; });
    EXPECT_NO_THROW({
        nKZVOLDS100::ThrowingStatus status;
        status.set(1, "kzhx6", "w.cpp", 1);
    });
    // Although the status holds an error, the logic_error must reach EXPECT_THROW unchanged.
    EXPECT_THROW(
        {
            nKZVOLDS100::ThrowingStatus status;
            status.set(-1, "kzhx6", "e.cpp", 1);
            throw std::logic_error("propagating");
        },
        std::logic_error);
}

}  // namespace
