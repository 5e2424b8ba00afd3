/*
 * Checks that a reference count starts at 0, that acquire and release return the new count, and
 * that the release reaching 0 deletes the object, also when four threads share one count.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "kz/vbt/RefCounted.h"

namespace {

using kz::vbt::RefCountedImplementation;
using kz::vbt::RefCountedThreadSafePolicy;

std::atomic<int> destroyed{0};

class HolderBase : public kz::vbt::RefCountedInterface<HolderBase> {};

class Holder : public RefCountedImplementation<HolderBase, RefCountedThreadSafePolicy> {
public:
    ~Holder() override { ++destroyed; }
};

TEST(RefCounted, TheLastReleaseDeletesTheHolder) {
    destroyed = 0;
    HolderBase* holder = new Holder;  // starts at 0; its creator takes the first reference
    EXPECT_EQ(holder->acquire(), 1);
    EXPECT_EQ(holder->acquire(), 2);
    EXPECT_EQ(holder->release(), 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(holder->release(), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCounted, ThreadsShareOneCount) {
    destroyed = 0;
    HolderBase* holder = new Holder;
    // The test's own reference keeps the count at 1 or more, so the threads' acquire-release pairs
    // never reach 0 and delete the holder early.
    holder->acquire();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([holder] {
            for (int i = 0; i < 10000; ++i) {
                holder->acquire();
                holder->release();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(destroyed, 0);
    // Only this final release, after all threads are joined, deletes the holder.
    EXPECT_EQ(holder->release(), 0);
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
