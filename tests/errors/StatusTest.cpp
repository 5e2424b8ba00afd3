/*
 * Tests for a status record that holds an integer code and a JSON details buffer, where the buffer
 * is sized, grown and freed through the record's grow callback. The tests cover buffer sizing,
 * which codes win when several are set, the layout of error JSON, and copying or moving details
 * between records. They also check the Exception wrapper and ThrowingStatus, which throws its
 * error when it goes out of scope. The helpers below swap the callback to force the copy and
 * out-of-memory paths.
 */
#include "errors/Status.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "errors/Exception.h"
#include "support/OwnedStatus.h"

namespace kzerr {
namespace {

// Shared location whose constant name, file, line and component show up verbatim in the expected
// JSON and in what() checks further down.
const ErrorLocation kLocation{"src/kzjsonlh/json.cpp", 20, "kzhx6", "jsonErrorsInvalidJSON"};

// A record that releases its buffer at scope end.
using kztest::OwnedStatus;

// A second buffer manager, so that "same callback" and "different callback" paths differ.
bool otherGrow(kzerr_Status* self, uint32_t size) {
    // Behaves exactly like defaultGrow but has a different address, so mergeFrom sees the two
    // callbacks as different and must copy instead of adopting the buffer.
    return Status::defaultGrow(self, size);
}

// A buffer manager that never grants memory.
bool refusingGrow(kzerr_Status*, uint32_t size) {
    // Size 0 is the release request (see the defaultGrow(…, 0) check below), so this still allows
    // freeing while refusing every positive size.
    return size == 0;
}

bool hasSentinel(const Status& status) {
    // Checking capacity first avoids indexing a null buffer; the tests expect every buffer
    // defaultGrow hands out to end in 'J'.
    return status.capacity > 0 && status.json[status.capacity - 1] == 'J';
}

TEST(StatusTest, EmptyRecordStandsForEmptyDetails) {
    Status status;
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(status.capacity, 0u);
    EXPECT_EQ(status.grow, &Status::defaultGrow);
    EXPECT_EQ(status.json, nullptr);
    // With no buffer at all, text() still reports an empty JSON object.
    EXPECT_STREQ(status.text(), "{}");
}

TEST(StatusTest, DefaultGrowSizes) {
    struct Case {
        uint32_t request;
        uint32_t capacity;
    };
    // Capacity rounds up to a power of two with a floor of 512: 1 and 512 give 512, 513 gives
    // 1024, 1025 gives 2048; a fresh buffer starts as "{}".
    for (const Case& c :
         std::vector<Case>{{1, 512}, {512, 512}, {513, 1024}, {1024, 1024}, {1025, 2048}}) {
        OwnedStatus status;
        ASSERT_TRUE(Status::defaultGrow(&status, c.request));
        EXPECT_EQ(status.capacity, c.capacity) << c.request;
        EXPECT_STREQ(status.json, "{}");
        EXPECT_TRUE(hasSentinel(status));
    }
}

TEST(StatusTest, DefaultGrowKeepsTextFreesAndRefusesHugeSizes) {
    OwnedStatus status;
    ASSERT_TRUE(Status::defaultGrow(&status, 1));
    ASSERT_NE(status.setJson(R"({"a":1})"), nullptr);
    char* before = status.json;
    // 100 fits the current 512 bytes, so the pointer must not change.
    EXPECT_TRUE(Status::defaultGrow(&status, 100));  // not larger: buffer untouched
    EXPECT_EQ(status.json, before);
    // 600 exceeds 512, so the buffer moves to 1024 bytes with the old text copied over.
    ASSERT_TRUE(Status::defaultGrow(&status, 600));
    EXPECT_EQ(status.capacity, 1024u);
    EXPECT_STREQ(status.json, R"({"a":1})");
    EXPECT_TRUE(hasSentinel(status));
    // A request this large is refused and leaves the existing buffer intact.
    EXPECT_FALSE(Status::defaultGrow(&status, 0x80000000u));
    EXPECT_EQ(status.capacity, 1024u);
    EXPECT_TRUE(Status::defaultGrow(&status, 0));
    EXPECT_EQ(status.json, nullptr);
    EXPECT_EQ(status.capacity, 0u);
}

TEST(StatusTest, SetCodePrecedence) {
    struct Step {
        int32_t code;
        bool taken;
        int32_t after;
    };
    OwnedStatus status;
    // Success (0) never takes over; the first warning (5) replaces success, but later warnings do
    // not replace it; an error (-3) replaces a warning, and nothing replaces an error.
    const std::vector<Step> steps{{0, false, 0},  {5, true, 5},   {7, false, 5},
                                  {-3, true, -3}, {7, false, -3}, {-9, false, -3}};
    for (const Step& step : steps) {
        EXPECT_EQ(status.setCode(step.code), step.taken) << step.code;
        EXPECT_EQ(status.code, step.after);
    }
    EXPECT_EQ(status.json, nullptr);  // setCode never makes a buffer
    EXPECT_STREQ(status.text(), "{}");
}

TEST(StatusTest, TakenCodeResetsDetails) {
    OwnedStatus status;
    status.setCode(5);
    status.setJson(R"({"old":true})");
    // A code that is taken clears the old details to "{}" while keeping the buffer.
    EXPECT_TRUE(status.setCode(-3));
    EXPECT_STREQ(status.json, "{}");
}

TEST(StatusTest, SetErrorWritesLocationMembersInOrder) {
    OwnedStatus status;
    bool jsonOk = false;
    // jsonOk reports whether the details were written; the code is written either way.
    EXPECT_TRUE(status.setError(-1074069416, kLocation, &jsonOk));
    EXPECT_TRUE(jsonOk);
    EXPECT_EQ(status.code, -1074069416);
    EXPECT_EQ(status.capacity, 512u);
    // Members come in the order error_constant, file, line, component, with no spaces.
    EXPECT_STREQ(status.json,
                 R"({"error_constant":"jsonErrorsInvalidJSON","file":"src/kzjsonlh/json.cpp",)"
                 R"("line":20,"component":"kzhx6"})");
}

TEST(StatusTest, SetErrorWithoutComponentAndWithNegativeLine) {
    OwnedStatus status;
    // A null component drops the member entirely, and a negative line keeps its sign.
    status.setError(-1, ErrorLocation{"f", -4, nullptr, "X"});
    EXPECT_STREQ(status.json, R"({"error_constant":"X","file":"f","line":-4})");
}

TEST(StatusTest, SetErrorReplacesWarningButNeverAnError) {
    OwnedStatus status;
    status.setCode(5);
    status.setJson(R"({"warning":1})");
    EXPECT_TRUE(status.setError(-2, kLocation));
    EXPECT_EQ(std::string(status.json).find("warning"), std::string::npos);

    const std::string before = status.json;
    // A second error is not taken, so both the code and the text stay as they were.
    EXPECT_FALSE(status.setError(-7, ErrorLocation{"other", 1, "x", "Y"}));
    EXPECT_EQ(status.code, -2);
    EXPECT_EQ(before, status.json);
}

TEST(StatusTest, SetErrorGrowsForLongMembers) {
    OwnedStatus status;
    // A 3000-byte file name no longer fits in 2048 bytes, so the buffer grows to the next power of
    // two, 4096.
    const std::string longFile(3000, 'f');
    status.setError(-1, ErrorLocation{longFile.c_str(), 1, "kzhx6", "E"});
    EXPECT_EQ(status.capacity, 4096u);
    EXPECT_NE(std::string(status.json).find(longFile), std::string::npos);
    EXPECT_TRUE(hasSentinel(status));
}

TEST(StatusTest, SetErrorTakesCodeEvenWithoutMemory) {
    Status status;
    status.grow = &refusingGrow;
    bool jsonOk = true;
    // The code still wins even though no buffer can be obtained; only jsonOk shows that the
    // details were lost.
    EXPECT_TRUE(status.setError(-5, kLocation, &jsonOk));
    EXPECT_FALSE(jsonOk);
    EXPECT_EQ(status.code, -5);
    EXPECT_EQ(status.json, nullptr);
}

TEST(StatusTest, MergeFollowsPrecedenceAndCopiesText) {
    OwnedStatus source;
    source.setError(-4, kLocation);
    OwnedStatus target;
    bool jsonOk = false;
    EXPECT_TRUE(target.merge(source, &jsonOk));
    EXPECT_TRUE(jsonOk);
    EXPECT_EQ(target.code, -4);
    // merge copies the text into the target's own buffer, so the two records never share memory.
    EXPECT_STREQ(target.json, source.json);
    EXPECT_NE(target.json, source.json);

    OwnedStatus success;
    success.setJson(R"({"ignored":1})");
    OwnedStatus warning;
    warning.setCode(3);
    warning.setJson(R"({"w":1})");
    // A success source never takes over a warning target, so the target's details survive.
    EXPECT_FALSE(warning.merge(success));
    EXPECT_STREQ(warning.json, R"({"w":1})");
}

TEST(StatusTest, MergeFromMovesBufferWithSameCallback) {
    OwnedStatus source;
    source.setError(-4, kLocation);
    char* buffer = source.json;
    OwnedStatus target;
    // Both records use defaultGrow, so the target adopts the source buffer outright; the source
    // keeps its code but gives up its buffer and capacity.
    EXPECT_TRUE(target.mergeFrom(std::move(source)));
    EXPECT_EQ(target.json, buffer);
    EXPECT_EQ(source.json, nullptr);
    EXPECT_EQ(source.capacity, 0u);
    EXPECT_EQ(source.code, -4);
}

TEST(StatusTest, MergeFromCopiesWithDifferentCallback) {
    OwnedStatus source;
    source.setError(-4, kLocation);
    OwnedStatus target;
    // With a different callback, the target cannot own memory from the source's allocator, so it
    // copies and the source keeps its buffer.
    target.grow = &otherGrow;
    EXPECT_TRUE(target.mergeFrom(std::move(source)));
    ASSERT_NE(source.json, nullptr);
    EXPECT_STREQ(target.json, source.json);
    EXPECT_NE(target.json, source.json);
}

TEST(StatusTest, MergeFromNotTakenLeavesBoth) {
    OwnedStatus source;
    source.setError(-4, kLocation);
    OwnedStatus target;
    target.setError(-1, ErrorLocation{"t", 1, nullptr, "T"});
    const std::string before = target.json;
    // The target already holds an error, so the merge is refused and the source keeps its buffer.
    EXPECT_FALSE(target.mergeFrom(std::move(source)));
    EXPECT_EQ(before, target.json);
    EXPECT_NE(source.json, nullptr);
}

TEST(StatusTest, AssignOverwritesUnconditionally) {
    OwnedStatus target;
    target.setError(-1, kLocation);
    OwnedStatus cleared;
    // assign ignores precedence: an empty record wipes an error, and a warning overwrites an
    // error.
    EXPECT_TRUE(target.assign(cleared));
    EXPECT_EQ(target.code, 0);
    EXPECT_EQ(target.json, nullptr);

    OwnedStatus warning;
    warning.setCode(9);
    warning.setJson(R"({"x":2})");
    target.setCode(-1);
    EXPECT_TRUE(target.assign(warning));
    EXPECT_EQ(target.code, 9);
    EXPECT_STREQ(target.json, R"({"x":2})");
}

TEST(StatusTest, AppendPointFindsClosingBracket) {
    OwnedStatus status;
    char* position = status.setJson("{}");
    ASSERT_NE(position, nullptr);
    // appendPoint returns the position of the closing brace, where new members can be inserted;
    // for "{}" that is offset 1.
    EXPECT_EQ(status.appendPoint(2), status.json + 1);
    EXPECT_EQ(*status.appendPoint(2), '}');

    // The buffer must hold the existing 2 characters plus the 1000 requested, so capacity becomes
    // at least 1002 and the returned pointer points into the new buffer.
    char* grown = status.appendPoint(1000);
    ASSERT_NE(grown, nullptr);
    EXPECT_GE(status.capacity, 1002u);
    EXPECT_EQ(grown, status.json + 1);

    status.setJson("not json");
    // Text without a closing brace has no insertion point, and an oversized request fails instead
    // of growing.
    EXPECT_EQ(status.appendPoint(2), nullptr);
    EXPECT_EQ(status.appendPoint(0x7FFFFFFE), nullptr);
}

TEST(StatusTest, GrowAndRelocateDoublesAndKeepsOffset) {
    OwnedStatus status;
    status.setJson(R"({"a":1})");
    char* position = status.json + 6;
    // Capacity doubles from 512 to 1024, and the returned pointer keeps the same offset, 6, into
    // the new buffer, so callers must continue from it.
    char* moved = status.growAndRelocate(position);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(status.capacity, 1024u);
    EXPECT_EQ(moved, status.json + 6);

    Status empty;
    // A record with no buffer gives back null for a null position.
    EXPECT_EQ(empty.growAndRelocate(nullptr), nullptr);
}

TEST(StatusTest, SetJsonRefusesWhenGrowFails) {
    Status status;
    status.grow = &refusingGrow;
    // When the callback refuses memory, setJson returns null and no buffer is created.
    EXPECT_EQ(status.setJson("{}"), nullptr);
    EXPECT_EQ(status.json, nullptr);
}

TEST(ExceptionTest, WhatIsJsonOrEmpty) {
    Exception empty;
    // An empty exception reports an empty string rather than "{}".
    EXPECT_STREQ(empty.what(), "");
    const std::exception& standard = empty;
    EXPECT_STREQ(standard.what(), "");

    Exception error;
    error.status().setError(-2, kLocation);
    // what() returns the status buffer itself, not a copy of it.
    EXPECT_STREQ(static_cast<const std::exception&>(error).what(), error.status().json);
}

TEST(ExceptionTest, ThrowMovesDetailsIntoThrownObject) {
    const char* buffer = nullptr;
    try {
        Exception local;
        local.status().setError(-2, kLocation);
        buffer = local.status().json;
        // Throwing moves the local object, so the caught exception still points at the same text
        // buffer.
        throw local;
    } catch (const Exception& caught) {
        EXPECT_EQ(caught.status().code, -2);
        EXPECT_EQ(caught.status().json, buffer);  // no copy of the text
    }
}

TEST(ExceptionTest, CopyHasItsOwnText) {
    Exception original;
    original.status().setError(-2, kLocation);
    Exception copy(original);
    EXPECT_STREQ(copy.what(), original.what());
    // A copy gets its own buffer with the same text.
    EXPECT_NE(copy.status().json, original.status().json);
}

TEST(ExceptionTest, CaughtAsStandardException) {
    try {
        Exception local;
        local.status().setError(-2, kLocation);
        throw local;
    } catch (const std::exception& caught) {
        EXPECT_NE(std::strstr(caught.what(), "jsonErrorsInvalidJSON"), nullptr);
    }
}

TEST(ThrowingStatusTest, ThrowsErrorAtScopeEnd) {
    try {
        // Leaving this scope with an error code makes the destructor throw an Exception carrying
        // the details.
        ThrowingStatus status;
        status.setError(-6, kLocation);
    } catch (const Exception& caught) {
        EXPECT_EQ(caught.status().code, -6);
        EXPECT_NE(std::strstr(caught.what(), "\"line\":20"), nullptr);
        // Returning here keeps the FAIL below for the case where nothing was thrown.
        return;
    }
    FAIL() << "no exception";
}

TEST(ThrowingStatusTest, WarningAndSuccessDoNotThrow) {
    // Only error codes throw; warnings and an untouched record leave scope quietly.
    EXPECT_NO_THROW({
        ThrowingStatus status;
        status.setCode(4);
        status.setJson(R"({"w":1})");
    });
    EXPECT_NO_THROW({ ThrowingStatus status; });
}

TEST(ThrowingStatusTest, SilentWhileAnotherExceptionUnwinds) {
    try {
        // The destructor must not throw while another exception is unwinding, since a second throw
        // would call std::terminate; the original runtime_error has to arrive intact.
        ThrowingStatus status;
        status.setError(-6, kLocation);
        throw std::runtime_error("first");
    } catch (const std::runtime_error& caught) {
        EXPECT_STREQ(caught.what(), "first");
    }
}

}  // namespace
}  // namespace kzerr
