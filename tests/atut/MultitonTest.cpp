/*
 * Checks Multiton, a cache that asks a factory for one product per key, lists its products and
 * hands them back to the factory's destroy when the cache goes away. CountingFactory records how
 * often each key is built, can be told to fail for one key, and records the order of destruction.
 * StartGate releases all threads at once, so first requests for the same key overlap.
 * NestingFactory calls back into the cache from inside create.
 */
#include "atut/Multiton.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "atut/FactoryInterface.h"

namespace atut {
namespace {

struct Product {
    std::string key;
};

// Counts how often each key is built and records the order of destruction.
class CountingFactory : public FactoryInterface<std::string, Product> {
public:
    Product* create(const std::string& key) override {
        std::lock_guard<std::mutex> guard(mutex_);
        // The count goes up before the failure check, so a throwing attempt is still counted; the
        // retry case relies on this to see 2.
        ++created_[key];
        if (key == failingKey) {
            throw std::runtime_error("cannot build " + key);
        }
        return new Product{key};
    }

    void destroy(Product* product) override {
        if (product != nullptr) {
            // Keys are appended in the order the cache hands products back, which the listing case
            // compares with the key order.
            destroyed.push_back(product->key);
        }
        delete product;
    }

    int createdCount(const std::string& key) {
        std::lock_guard<std::mutex> guard(mutex_);
        return created_[key];
    }

    std::string failingKey;
    std::vector<std::string> destroyed;

private:
    std::mutex mutex_;
    std::map<std::string, int> created_;
};

// Releases all waiting threads together once the expected number has arrived.
class StartGate {
public:
    explicit StartGate(int expected) : remaining_(expected) {}

    void arriveAndWait() {
        std::unique_lock<std::mutex> lock(mutex_);
        // The last arrival opens the gate and wakes the rest; earlier arrivals wait on the
        // predicate, which also covers spurious wakeups. If fewer threads than expected arrive,
        // the waiters never return.
        if (--remaining_ == 0) {
            opened_.notify_all();
            return;
        }
        opened_.wait(lock, [this] { return remaining_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    int remaining_;
};

TEST(MultitonTest, BuildsOncePerKeyUnderConcurrentFirstUse) {
    constexpr int kThreads = 8;
    const std::vector<std::string> keys{"6610/a", "6620/b", "6630/c"};
    CountingFactory factory;
    Multiton<CountingFactory> cache(&factory);
    StartGate gate(kThreads);
    std::vector<std::vector<Product*>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            gate.arriveAndWait();
            // Each thread walks the keys from another starting point.
            for (size_t i = 0; i < keys.size(); ++i) {
                // With three keys, thread t starts at keys[t % 3]; e.g. thread 4 asks for keys[1],
                // keys[2], then keys[0], so each key gets first requests from several threads at
                // once.
                seen[t].push_back(cache.get(keys[(i + t) % keys.size()]));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    for (const std::string& key : keys) {
        EXPECT_EQ(factory.createdCount(key), 1) << key;
    }
    for (int t = 0; t < kThreads; ++t) {
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string& key = keys[(i + t) % keys.size()];
            // A later get must hand back the very pointer each thread saw, so every thread shared
            // the one product per key.
            EXPECT_EQ(seen[t][i], cache.get(key)) << "thread " << t << " key " << key;
            EXPECT_EQ(seen[t][i]->key, key);
        }
    }
}

TEST(MultitonTest, ListsProductsInKeyOrderAndDestroysThemAll) {
    CountingFactory factory;
    {
        Multiton<CountingFactory> cache(&factory);
        for (const char* key : {"b", "B", "a"}) {
            cache.get(key);
        }
        std::vector<std::string> listed;
        for (Product* product : cache.products()) {
            listed.push_back(product->key);
        }
        // Products come back in std::string order, where an upper-case letter sorts before any
        // lower-case one, hence B, a, b rather than the order of the get calls.
        EXPECT_EQ(listed, (std::vector<std::string>{"B", "a", "b"}));
        EXPECT_TRUE(factory.destroyed.empty());
    }
    // Leaving the block destroys the cache, which passes every product to destroy in the same key
    // order.
    EXPECT_EQ(factory.destroyed, (std::vector<std::string>{"B", "a", "b"}));
}

TEST(MultitonTest, FailedCreationStoresNothingAndIsRetried) {
    CountingFactory factory;
    Multiton<CountingFactory> cache(&factory);
    factory.failingKey = "x";
    EXPECT_THROW(cache.get("x"), std::runtime_error);
    EXPECT_TRUE(cache.products().empty());

    factory.failingKey.clear();
    Product* product = cache.get("x");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->key, "x");
    EXPECT_EQ(factory.createdCount("x"), 2);
}

// A product whose construction needs another product of the same cache.
class NestingFactory : public FactoryInterface<int, int> {
public:
    int* create(const int& key) override {
        if (key > 0) {
            // Building key n first asks the same cache for n - 1, so get(3) builds 2, 1 and 0
            // while the outer build is still running.
            cache->get(key - 1);
        }
        return new int(key);
    }
    void destroy(int* product) override { delete product; }

    Multiton<NestingFactory>* cache = nullptr;
};

TEST(MultitonTest, FactoryMayUseTheSameCacheWhileBuilding) {
    NestingFactory factory;
    Multiton<NestingFactory> cache(&factory);
    factory.cache = &cache;
    EXPECT_EQ(*cache.get(3), 3);
    // Four products: key 3 plus the three built while it was being made.
    EXPECT_EQ(cache.products().size(), 4u);
}

}  // namespace
}  // namespace atut
