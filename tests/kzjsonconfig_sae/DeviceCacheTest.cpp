// The per-item device caches: one device per token text, made once, also when threads ask at the
// same time with the token in buffers of their own.
#include "kzjsonconfig_sae/deviceInterface/DeviceCaches.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Keeps the token text it was made from, so the tests can tell which token each device belongs to.
struct Device {
    std::string token;
};

// Counts the devices it makes and records the token of each one it destroys, showing how often the
// cache called it and in which order the devices were released.
class CountingFactory : public atut::FactoryInterface<const char*, Device> {
public:
    Device* create(const char* const& token) override {
        ++created;
        std::this_thread::yield();  // widens the window for a second maker
        return new Device{token};
    }
    void destroy(Device* device) override {
        // The lock guards destroyed, a vector that two threads must not change at once; created is
        // atomic for the same reason.
        std::lock_guard<std::mutex> hold(mutex_);
        destroyed.push_back(device->token);
        delete device;
    }

    std::atomic<int> created{0};
    std::vector<std::string> destroyed;

private:
    std::mutex mutex_;
};

using Cache = atut::Multiton<CountingFactory>;

TEST(DeviceCacheTest, TwoThreadsAskingOneTokenGetOneDeviceMadeOnce) {
    // A race need not show every time: a few rounds.
    for (int round = 0; round < 20; ++round) {
        CountingFactory factory;
        Cache cache(&factory);
        std::string first = "PCI:0000:05:00.0/" + std::to_string(round);
        // An equal text in a separate string: the threads pass different pointers, so one device
        // is only possible if the cache matches tokens by their text.
        std::string second = first;
        std::atomic<int> ready{0};
        Device* seen[2] = {};
        // Each thread counts itself in and spins until both have, so the two get calls start as
        // close together as the scheduler allows.
        auto ask = [&](int index, const std::string& token) {
            ready.fetch_add(1);
            while (ready.load() < 2) {
                std::this_thread::yield();
            }
            seen[index] = cache.get(token.c_str());
        };
        std::thread a(ask, 0, std::cref(first));
        std::thread b(ask, 1, std::cref(second));
        a.join();
        b.join();
        ASSERT_NE(seen[0], nullptr);
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(factory.created.load(), 1);
    }
}

TEST(DeviceCacheTest, TheCacheKeepsItsOwnCopyOfTheToken) {
    CountingFactory factory;
    Cache cache(&factory);
    char buffer[] = "5d2c1a0e-7a41-4d3c-9a4e-0c1f2b3a4d5e";
    Device* device = cache.get(buffer);
    const std::string token = buffer;
    // Overwrites every character but the terminator, so the first device can only be found again
    // if the cache kept its own copy of the text.
    std::memset(buffer, 'x', sizeof buffer - 1);

    EXPECT_EQ(cache.get(token.c_str()), device);
    EXPECT_NE(cache.get(buffer), device);
    EXPECT_EQ(factory.created.load(), 2);
}

TEST(DeviceCacheTest, DevicesAreListedAndDestroyedInTokenOrder) {
    CountingFactory factory;
    {
        Cache cache(&factory);
        for (const char* token : {"b", "PCI:2", "a", "PCI:10"}) {
            cache.get(token);
        }
        std::vector<std::string> listed;
        for (const Device* device : cache.products()) {
            listed.push_back(device->token);
        }
        // Byte order of the token text: "PCI:10" before "PCI:2" because '1' sorts before '2', and
        // upper-case "PCI" before "a".
        EXPECT_EQ(listed, (std::vector<std::string>{"PCI:10", "PCI:2", "a", "b"}));
    }
    // The cache destroys its devices when it leaves the inner block, in the same order it lists
    // them.
    EXPECT_EQ(factory.destroyed, (std::vector<std::string>{"PCI:10", "PCI:2", "a", "b"}));
}

}  // namespace
