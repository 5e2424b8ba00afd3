// The topology and relay-information caches wired over the factories, as the library wires
// its process-wide pair.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TopologyTestSupport.h"
#include "sass/topology/TopologyErrors.h"
#include "support/RaisedError.h"
#include "support/RelocationFile.h"

namespace sass {
namespace {

namespace fs = std::filesystem;
using topotest::DirectoryLocator;
using File = DirectoryLocator::File;

// Releases all waiting threads together once the expected number has arrived.
class StartGate {
public:
    explicit StartGate(int expected) : remaining_(expected) {}

    void arriveAndWait() {
        std::unique_lock<std::mutex> lock(mutex_);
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

TEST(TopologyCachesTest, EachNameIsBuiltOnceUnderConcurrentFirstUse) {
    constexpr int kThreads = 8;
    const std::vector<std::string> names{"good/Full", "good/Minimal", "good/SfpOnly"};
    topotest::TopologyChain chain;
    StartGate gate(kThreads);
    std::vector<std::vector<const Topology*>> topologies(kThreads);
    std::vector<std::vector<const RelayIndexMap*>> relays(kThreads);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            gate.arriveAndWait();
            // Half the threads ask the relay cache first, so both locks are contended from
            // both sides.
            for (size_t i = 0; i < names.size(); ++i) {
                const std::string& name = names[(i + thread) % names.size()];
                if (thread % 2 == 0) {
                    relays[thread].push_back(chain.relayCache.get(name));
                    topologies[thread].push_back(chain.topologyCache.get(name));
                } else {
                    topologies[thread].push_back(chain.topologyCache.get(name));
                    relays[thread].push_back(chain.relayCache.get(name));
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    for (const std::string& name : names) {
        EXPECT_EQ(chain.locator.count(File::kTopology, name), 1) << name;
        EXPECT_EQ(chain.locator.count(File::kRelayNames, name), 1) << name;
    }
    for (int thread = 0; thread < kThreads; ++thread) {
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string& name = names[(i + thread) % names.size()];
            EXPECT_EQ(topologies[thread][i], chain.topologyCache.get(name));
            EXPECT_EQ(relays[thread][i], chain.relayCache.get(name));
        }
    }
    EXPECT_EQ(chain.topologyCache.products().size(), names.size());
    // One relay map per topology name, although the names share one file.
    EXPECT_EQ(chain.relayCache.products().size(), names.size());
}

TEST(TopologyCachesTest, TheRelayCacheIsTakenInsideTheTopologyBuild) {
    topotest::TopologyChain chain;
    chain.topologyCache.get("good/Full");
    chain.relayCache.get("good/Minimal");

    const std::vector<DirectoryLocator::Call> calls = chain.locator.calls();
    ASSERT_EQ(calls.size(), 3u);
    // The relay names come first, read while the topology cache's build (and lock) is held.
    EXPECT_EQ(calls[0].file, File::kRelayNames);
    EXPECT_EQ(calls[0].topologyName, "good/Full");
    EXPECT_TRUE(calls[0].insideTopologyBuild);
    EXPECT_EQ(calls[1].file, File::kTopology);
    EXPECT_EQ(calls[1].topologyName, "good/Full");
    // A relay map asked for on its own takes no topology lock.
    EXPECT_EQ(calls[2].file, File::kRelayNames);
    EXPECT_FALSE(calls[2].insideTopologyBuild);
    // Keys are exact: another spelling is another name.
    EXPECT_EQ(chain.topologyCache.get("good/Full"), chain.topologyCache.get("good/Full"));
    EXPECT_EQ(chain.locator.count(File::kTopology, "good/Full"), 1);
}

TEST(TopologyCachesTest, BrokenRelayNamesFailBeforeTheTopologyFileIsOpened) {
    topotest::TopologyChain chain;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const kztest::RaisedError error =
            kztest::raisedBy([&] { chain.topologyCache.get("idTwice/T"); });
        EXPECT_EQ(error.code, errorRelayInfoFactoryDuplicateNameOrId);
    }
    EXPECT_EQ(chain.locator.count(File::kTopology, "idTwice/T"), 0);
    EXPECT_EQ(chain.locator.count(File::kRelayNames, "idTwice/T"), 2);
    EXPECT_TRUE(chain.topologyCache.products().empty());
    EXPECT_TRUE(chain.relayCache.products().empty());
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
}

TEST(TopologyCachesTest, AFailedLoadStoresNothingAndTheNextRequestTriesAgain) {
    kztest::TemporaryFolder folder;
    const fs::path model = fs::path(folder.path()) / "m";
    fs::create_directory(model);
    topotest::TopologyChain chain(folder.path());

    // No relay-name file yet.
    EXPECT_EQ(kztest::raisedBy([&] { chain.topologyCache.get("m/T"); }).code, -22);
    fs::copy_file(fs::path(topotest::kFixtures) / "good" / "good.shw", model / "m.shw");
    // Relay names now load and stay; the topology file is still missing.
    EXPECT_EQ(kztest::raisedBy([&] { chain.topologyCache.get("m/T"); }).code, -22);
    EXPECT_EQ(chain.relayCache.products().size(), 1u);
    EXPECT_TRUE(chain.topologyCache.products().empty());

    writeFile(model / "T.top",
              "[ChannelList]\nNames = ch0, com0\n[InitialState]\n[ConnectionList]\n"
              "ch0->com0 = K0\n");
    const Topology* topology = chain.topologyCache.get("m/T");
    ASSERT_NE(topology, nullptr);
    EXPECT_EQ(topology->channelNames.size(), 2u);
    EXPECT_EQ(chain.topologyCache.get("m/T"), topology);

    EXPECT_EQ(chain.locator.count(File::kRelayNames, "m/T"), 2);
    EXPECT_EQ(chain.locator.count(File::kTopology, "m/T"), 2);
}

}  // namespace
}  // namespace sass
