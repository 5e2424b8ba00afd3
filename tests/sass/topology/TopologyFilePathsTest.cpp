/*
 * Checks how topology names become file paths and how the data root behind them is found and kept.
 * TopologyFilePaths splits a name at its first slash into a model folder and a topology file below
 * <datarootdir>/kz-switch/topology. It takes the data root from a process-wide base directory that
 * asks its provider only once; FakeDirectories answers datarootdir and counts the calls. Unsafe
 * names are refused with one error shape by requireSafeTopologyName, by both caches before their
 * locator is asked, and by each path method.
 */
#include "sass/topology/TopologyFilePaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TopologyTestSupport.h"
#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/topology/RelayInformationFactory.h"
#include "sass/topology/TopologyBaseDirectory.h"
#include "sass/topology/TopologyFactory.h"
#include "sass/topology/TopologyName.h"
#include "sass/utility/ErrorCodes.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

// Answers datarootdir with a fixed text, or fails while `failures` is above zero.
class FakeDirectories : public kzsysq::SysqWrapper {
public:
    explicit FakeDirectories(std::string dataRoot) : dataRoot_(std::move(dataRoot)) {}

    // Counts every call, failed ones included; while failures is above zero each call uses up one
    // and raises instead of answering.
    std::string datarootdir() override {
        ++calls;
        if (failures > 0) {
            --failures;
            kzerr::ErrorBuilder error(-52006, KZ_ERROR_LOCATION("errorCode"));
            error.raise();
        }
        return dataRoot_;
    }

// The other directory getters answer a fixed text; none of these tests expects them to be asked.
#define FAKE_UNUSED_GETTER(key)  \
    std::string key() override { \
        return "/unused";        \
    }
    FAKE_UNUSED_GETTER(prefixdir)
    FAKE_UNUSED_GETTER(execprefixdir)
    FAKE_UNUSED_GETTER(bindir)
    FAKE_UNUSED_GETTER(sbindir)
    FAKE_UNUSED_GETTER(libdir)
    FAKE_UNUSED_GETTER(lib32dir)
    FAKE_UNUSED_GETTER(lib64dir)
    FAKE_UNUSED_GETTER(nativelibdir)
    FAKE_UNUSED_GETTER(multiarchlibdir)
    FAKE_UNUSED_GETTER(libexecdir)
    FAKE_UNUSED_GETTER(sharedstatedir)
    FAKE_UNUSED_GETTER(datadir)
    FAKE_UNUSED_GETTER(sysconfdir)
    FAKE_UNUSED_GETTER(localstatedir)
    FAKE_UNUSED_GETTER(runstatedir)
    FAKE_UNUSED_GETTER(includedir)
    FAKE_UNUSED_GETTER(docdir)
    FAKE_UNUSED_GETTER(initddir)
#undef FAKE_UNUSED_GETTER

    std::atomic<int> calls{0};
    std::atomic<int> failures{0};

private:
    std::string dataRoot_;
};

// Every test of this program that reaches the process-wide base directory uses this data root
// first, so the order in which they run does not matter.
constexpr char kDataRoot[] = "/opt/kz/share";
// kDataRoot followed by /kz-switch/topology, so it must change together with kDataRoot.
constexpr char kTopologyRoot[] = "/opt/kz/share/kz-switch/topology";

class TopologyFilePathsTest : public testing::Test {
protected:
    FakeDirectories directories_{kDataRoot};
    // Declared after directories_, so the provider exists before paths_ keeps its address.
    TopologyFilePaths paths_{&directories_};
};

// The hardware file depends only on the model before the slash, so topologies of 6610 share
// 6610/6610.shw while each keeps its own .top file.
TEST_F(TopologyFilePathsTest, NamesGiveTheTopologyFileAndTheModelsRelayNameFile) {
    const std::string root = kTopologyRoot;
    EXPECT_EQ(paths_.topologyFilePath("6611/2-Wire Quad 16x1 Mux"),
              root + "/6611/2-Wire Quad 16x1 Mux.top");
    EXPECT_EQ(paths_.hardwareFilePath("6611/2-Wire Quad 16x1 Mux"), root + "/6611/6611.shw");
    EXPECT_EQ(paths_.topologyFilePath("6610/1-Wire Octal 16x1 Mux"),
              root + "/6610/1-Wire Octal 16x1 Mux.top");
    EXPECT_EQ(paths_.hardwareFilePath("6610/1-Wire Dual 64x1 Mux"), root + "/6610/6610.shw");
    EXPECT_EQ(paths_.modelDirectory("6632/16x1 Mux"), root + "/6632");
    EXPECT_EQ(TopologyFilePaths::modelOf("6632/16x1 Mux"), "6632");
    EXPECT_EQ(paths_.baseDirectory(), std::string(kDataRoot) + "/kz-switch");
}

// Without a slash the whole name serves as both model folder and file stem: abc/abc.top and
// abc/abc.shw.
TEST_F(TopologyFilePathsTest, ANameWithoutSlashIsModelAndTopology) {
    EXPECT_EQ(paths_.topologyFilePath("abc"), std::string(kTopologyRoot) + "/abc/abc.top");
    EXPECT_EQ(paths_.hardwareFilePath("abc"), std::string(kTopologyRoot) + "/abc/abc.shw");
    EXPECT_EQ(TopologyFilePaths::modelOf("abc"), "abc");
}

// The base directory is already set for the process, so a second TopologyFilePaths with another
// provider still gets kDataRoot and never asks its own provider.
TEST_F(TopologyFilePathsTest, TheBaseDirectoryIsAskedForOncePerProcess) {
    paths_.baseDirectory();
    FakeDirectories other("/elsewhere");
    TopologyFilePaths otherPaths(&other);
    EXPECT_EQ(otherPaths.hardwareFilePath("6620/2-Wire 4x64 Matrix"),
              std::string(kTopologyRoot) + "/6620/6620.shw");
    EXPECT_EQ(other.calls, 0);
}

// A null name raises before any path is built, naming topologyName in its comment.
TEST_F(TopologyFilePathsTest, ANullNameIsRefused) {
    const kztest::RaisedError error = kztest::raisedBy([&] { paths_.topologyFilePath(nullptr); });
    EXPECT_EQ(error.code, seas_constants::ERR_NULL_POINTER);
    EXPECT_EQ(error.orderedData,
              "[" + kztest::commentEntry("Null Pointer - variable name: topologyName") + "]");
}

// Names that could lead a path out of the model's folder never become paths.
const std::string kUnsafeNames[] = {
    "",
    "6610/../../../etc/passwd",
    "../6610/1-Wire 128x1 Mux",
    "..",
    "6610/sub/1-Wire 128x1 Mux",
    "6610//1-Wire 128x1 Mux",
    std::string("6610/Mux\0.top", 13),
};

class UnsafeTopologyNameTest : public testing::TestWithParam<std::string> {};

// Each name is refused with the same code, constant and data: a usage entry holding the name, then
// the comment.
TEST_P(UnsafeTopologyNameTest, IsRefusedBeforeAnyFileIsNamed) {
    const std::string& name = GetParam();
    const auto expectInvalidTopology = [&](const kztest::RaisedError& error) {
        EXPECT_EQ(error.code, seas_constants::ERR_INVALID_TOPOLOGY);
        EXPECT_EQ(error.errorConstant, "seas_constants::ERR_INVALID_TOPOLOGY");
        EXPECT_EQ(error.orderedData,
                  "[" + kztest::stringUsageEntry("kUsageTypeTopology", name.c_str()) + "," +
                      kztest::commentEntry("Topology name cannot name a topology file.") + "]");
    };
    expectInvalidTopology(kztest::raisedBy([&] { requireSafeTopologyName(name); }));

    // The factories check the whole text, NUL included, before they ask their locator.
    topotest::TopologyChain chain;
    expectInvalidTopology(kztest::raisedBy([&] { chain.topologyCache.get(name); }));
    expectInvalidTopology(kztest::raisedBy([&] { chain.relayCache.get(name); }));
    // No recorded locator call shows the caches refuse the name before any file path is asked for.
    EXPECT_TRUE(chain.locator.calls().empty());

    // The name with an embedded NUL is skipped here, since c_str() would end it at the NUL and the
    // char* methods would see only 6610/Mux.
    if (name.find('\0') == std::string::npos) {
        FakeDirectories directories(kDataRoot);
        TopologyFilePaths paths(&directories);
        expectInvalidTopology(kztest::raisedBy([&] { paths.topologyFilePath(name.c_str()); }));
        expectInvalidTopology(kztest::raisedBy([&] { paths.hardwareFilePath(name.c_str()); }));
        expectInvalidTopology(kztest::raisedBy([&] { paths.modelDirectory(name.c_str()); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, UnsafeTopologyNameTest, testing::ValuesIn(kUnsafeNames));

// A local base directory, not the process-wide one: the failed first call stores nothing, the
// second asks again and keeps /data/kz-switch, and the third answers from it, so the provider sees
// two calls.
TEST(TopologyBaseDirectoryTest, AFailingProviderLeavesItUnsetAndIsAskedAgain) {
    FakeDirectories directories("/data");
    directories.failures = 1;
    TopologyBaseDirectory base;
    EXPECT_EQ(kztest::raisedBy([&] { base.get(directories); }).code, -52006);
    EXPECT_EQ(base.get(directories), "/data/kz-switch");
    EXPECT_EQ(base.get(directories), "/data/kz-switch");
    EXPECT_EQ(directories.calls, 2);
}

// Eight threads race on the first call; the provider is asked once and every thread gets the same
// text.
TEST(TopologyBaseDirectoryTest, ConcurrentFirstCallersAskTheProviderOnce) {
    FakeDirectories directories("/data");
    TopologyBaseDirectory base;
    std::vector<std::string> seen(8);
    std::vector<std::thread> threads;
    for (std::string& result : seen) {
        threads.emplace_back([&] { result = base.get(directories); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(directories.calls, 1);
    for (const std::string& result : seen) {
        EXPECT_EQ(result, "/data/kz-switch");
    }
}

}  // namespace
}  // namespace sass
