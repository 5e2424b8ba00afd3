/*
 * Tests the store that keeps one error or warning status and hands out its details text. Offered
 * builds a status with a given code and text, store offers it, and getAsJson, getAsString and
 * retrieve read back what was kept. An error (negative code) displaces a held warning (positive
 * code), but the first error held stays until clear, and code zero is never kept. getAsJson
 * reports the full size including the terminating NUL and copies only what fits; a cleared store
 * reads as "{}" while a fresh one reads as nothing.
 */
#include "atat/ErrorStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "errors/ErrorLocation.h"

namespace atat {
namespace {

// A status with the code and, when given, exactly this details text.
struct Offered : kzerr::Status {
    Offered(int32_t newCode, const char* text) {
        code = newCode;
        if (text != nullptr) {
            setJson(text);
        }
    }
    // Each Offered calls release when it goes out of scope, so no test releases an Offered by
    // hand.
    ~Offered() { release(); }
};

// A details text of exactly `length` bytes.
std::string detailsOfLength(size_t length) {
    // The six bytes of {"k":" and the two of "} add up to 8, so length 40 gives 32 'a' bytes and
    // exactly 40 bytes in all; length must be at least 8.
    return "{\"k\":\"" + std::string(length - 8, 'a') + "\"}";
}

std::string read(ErrorStore& store) {
    // A null buffer asks only for the size, and that size counts the NUL, so "{}" reports 3.
    const size_t needed = store.getAsJson(nullptr, 0);
    std::vector<char> buffer(needed + 1, 'X');
    // The copying call must report the same size the asking call gave.
    EXPECT_EQ(store.getAsJson(buffer.data(), buffer.size()), needed);
    // A size of zero means nothing is held and the buffer was left untouched, so it is not read as
    // text.
    return needed == 0 ? std::string() : std::string(buffer.data());
}

TEST(ErrorStoreTest, FreshStoreHoldsNoText) {
    ErrorStore store;
    char buffer[4] = {'X', 'X', 'X', 'X'};
    EXPECT_EQ(store.getAsJson(nullptr, 0), 0u);
    EXPECT_EQ(store.getAsJson(buffer, sizeof buffer), 0u);
    // With nothing held, even a buffer with room gets no NUL, so its first byte stays 'X'.
    EXPECT_EQ(buffer[0], 'X');
    EXPECT_EQ(store.getAsString(), "");
}

TEST(ErrorStoreTest, ClearedStoreHoldsAnEmptyObject) {
    ErrorStore store;
    const Offered error(-1, "{\"a\":1}");
    store.store(error);
    store.clear();
    char buffer[10];
    // Cleared differs from fresh: the store then holds "{}", two bytes plus the NUL.
    EXPECT_EQ(store.getAsJson(nullptr, 0), 3u);
    EXPECT_EQ(store.getAsJson(buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "{}");
    EXPECT_EQ(store.getAsString(), "{}");
    // Cleared means nothing held: the next error is taken.
    const Offered next(-2, "{\"b\":2}");
    EXPECT_TRUE(store.store(next));
    EXPECT_EQ(read(store), "{\"b\":2}");
}

struct ReadCase {
    size_t size;
    size_t written;  // bytes of text before the NUL; SIZE_MAX: nothing written
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) {
    return out << "size " << c.size;
}

class ErrorStoreReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ErrorStoreReadTest, CopiesWhatFitsAndAlwaysReportsTheWholeSize) {
    const ReadCase& c = GetParam();
    const std::string details = detailsOfLength(40);
    ErrorStore store;
    const Offered error(-1, details.c_str());
    ASSERT_TRUE(store.store(error));

    std::vector<char> buffer(64, 'X');
    // Whatever the buffer size, the result is the full 40 bytes plus the NUL; a size of 1 writes
    // only the NUL, and 60 writes all 40 bytes.
    EXPECT_EQ(store.getAsJson(buffer.data(), c.size), 41u);
    if (c.written == SIZE_MAX) {
        EXPECT_EQ(buffer[0], 'X');
        return;
    }
    EXPECT_EQ(std::string(buffer.data(), c.written), details.substr(0, c.written));
    EXPECT_EQ(buffer[c.written], '\0');
    // The byte after the NUL is still 'X', so nothing past the copied text and its terminator is
    // written.
    EXPECT_EQ(buffer[c.written + 1], 'X');
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorStoreReadTest,
                         testing::Values(ReadCase{0, SIZE_MAX}, ReadCase{1, 0}, ReadCase{10, 9},
                                         ReadCase{40, 39}, ReadCase{41, 40}, ReadCase{60, 40}));

TEST(ErrorStoreTest, NullBufferAsksForTheSize) {
    ErrorStore store;
    const Offered error(-1, detailsOfLength(40).c_str());
    store.store(error);
    // A null buffer with a nonzero size still only asks for the size.
    EXPECT_EQ(store.getAsJson(nullptr, 100), 41u);
}

TEST(ErrorStoreTest, FirstErrorStaysUntilCleared) {
    ErrorStore store;
    const Offered warning(5, "{\"w\":1}");
    const Offered first(-1, "{\"e\":1}");
    const Offered second(-2, "{\"e\":2}");
    EXPECT_TRUE(store.store(warning));
    // An error replaces the held warning and is reported as taken.
    EXPECT_TRUE(store.store(first));
    // A second error is refused while the first is held.
    EXPECT_FALSE(store.store(second));
    EXPECT_EQ(store.getAsString(), "{\"e\":1}");

    kzerr::Status out;
    EXPECT_TRUE(store.retrieve(out));
    EXPECT_EQ(out.code, -1);
    EXPECT_STREQ(out.text(), "{\"e\":1}");
    out.release();
}

TEST(ErrorStoreTest, FirstWarningStaysUntilAnError) {
    ErrorStore store;
    const Offered first(5, "{\"w\":1}");
    const Offered second(6, "{\"w\":2}");
    EXPECT_TRUE(store.store(first));
    // A warning does not replace a held warning.
    EXPECT_FALSE(store.store(second));
    EXPECT_EQ(store.getAsString(), "{\"w\":1}");
}

TEST(ErrorStoreTest, SuccessIsNeverStored) {
    ErrorStore store;
    const Offered success(0, "{\"s\":1}");
    EXPECT_FALSE(store.store(success));
    EXPECT_EQ(store.getAsJson(nullptr, 0), 0u);
}

TEST(ErrorStoreTest, ErrorWithoutDetailsReadsAsAnEmptyObject) {
    ErrorStore store;
    const Offered bare(-3, nullptr);
    // A status with no details still counts as stored, and it reads back as "{}".
    EXPECT_TRUE(store.store(bare));
    EXPECT_EQ(read(store), "{}");
    kzerr::Status out;
    EXPECT_TRUE(store.retrieve(out));
    EXPECT_EQ(out.code, -3);
    out.release();
}

TEST(ErrorStoreTest, RetrieveKeepsAnErrorTheTargetHolds) {
    ErrorStore store;
    const Offered stored(-1, "{\"e\":1}");
    store.store(stored);
    Offered out(-9, "{\"mine\":1}");
    // retrieve refuses to overwrite a target that already holds an error code, and it leaves that
    // target's code and text as they were.
    EXPECT_FALSE(store.retrieve(out));
    EXPECT_EQ(out.code, -9);
    EXPECT_STREQ(out.text(), "{\"mine\":1}");
}

TEST(ErrorStoreTest, ConcurrentStoresKeepExactlyOneError) {
    constexpr int kThreads = 8;
    ErrorStore store;
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&store, &taken, i] {
            const std::string details = "{\"thread\":" + std::to_string(i) + "}";
            const Offered error(-1 - i, details.c_str());
            for (int round = 0; round < 100; ++round) {
                // Each thread offers its own code, -1 - i, and reads while the other threads
                // store, 100 times each.
                if (store.store(error)) {
                    ++taken;
                }
                store.getAsString();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Only one of the 800 offers from the 8 threads may succeed, because each later error is
    // refused.
    EXPECT_EQ(taken.load(), 1);
    kzerr::Status out;
    store.retrieve(out);
    // The kept code names its thread: code -4 gives -1 - (-4) = 3, so the details must be
    // {"thread":3}.
    EXPECT_EQ(store.getAsString(), "{\"thread\":" + std::to_string(-1 - out.code) + "}");
    out.release();
}

}  // namespace
}  // namespace atat
