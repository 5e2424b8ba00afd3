// Opening simulated modules over a data folder of this program's own: model 6610 has one good
// topology file beside a broken one, a FIFO, a directory and a missing one; the relay-name file
// of 6611 is a FIFO and that of 6612 a directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "capabilities/CapabilityRegistry.h"
#include "kzhx6/session/CloseSession.h"
#include "kzhx6/session/InterfaceProxyFactory.h"
#include "kzhx6/session/OpenSession.h"
#include "support/OwnedStatus.h"
#include "support/RaisedError.h"
#include "support/RelocationFile.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kInvalidTopology = static_cast<int32_t>(0xBFFA400Du);
constexpr char kGood[] = "6610/1-Wire Octal 16x1 Mux";

// The folder's topology directory; set once the environment is up.
std::string gTopologies;  // NOLINT: set once by the environment

void makeFifo(const fs::path& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) {
        throw fs::filesystem_error("mkfifo", path, std::error_code(errno, std::generic_category()));
    }
}

// Lays the folder out and points the stand-in relocation library at it before anything asks
// for a directory: the table is built once per process.
class DataFolder : public testing::Environment {
public:
    void SetUp() override {
        const std::string root = folder_.file("root");
        kztest::makeRelocationRoot(root, folder_.file("relocations"), "");
        scope_ = std::make_unique<kztest::RelocationFileScope>(folder_.file("relocations"));
        const fs::path topologies = fs::path(root) / "share" / "kz-switch" / "topology";
        gTopologies = topologies.string();

        const fs::path installed = fs::path(KZ_TOPOLOGY_DATA) / "6610";
        const fs::path model = topologies / "6610";
        fs::create_directories(model);
        fs::copy_file(installed / "6610.shw", model / "6610.shw");
        fs::copy_file(installed / "1-Wire Octal 16x1 Mux.top", model / "1-Wire Octal 16x1 Mux.top");
        std::ofstream(model / "1-Wire 128x1 Mux.top") << "[ChannelList]\nNames = a, b\n";
        makeFifo(model / "1-Wire Dual 64x1 Mux.top");
        fs::create_directory(model / "1-Wire Quad 32x1 Mux.top");

        fs::create_directories(topologies / "6611");
        makeFifo(topologies / "6611" / "6611.shw");
        fs::create_directories(topologies / "6612" / "6612.shw");
    }

    void TearDown() override { scope_.reset(); }

private:
    kztest::TemporaryFolder folder_;
    std::unique_ptr<kztest::RelocationFileScope> scope_;
};

const testing::Environment* const gDataFolder =
    testing::AddGlobalTestEnvironment(new DataFolder);  // NOLINT: owned by GoogleTest

const ascapsu::CapabilitiesInterface& capabilitiesOf(uint32_t productId) {
    return *ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(), productId);
}

TEST(SimulatedTopologyFilesTest, AModuleOpensWithOnlyItsOwnTopologyFile) {
    for (int open = 0; open < 2; ++open) {
        kztest::OwnedStatus status;
        uint64_t handle = 0;
        ASSERT_EQ(kzhx6::openSimulated(nullptr, kGood, &handle, &status), 0) << status.text();
        EXPECT_EQ(kzhx6::closeSession(handle, &status), 0) << status.text();
    }
}

// 6611's relay-name file is a FIFO: reading any file of the model would fail differently.
TEST(SimulatedTopologyFilesTest, AnUnknownNameIsRefusedBeforeAnyFileIsRead) {
    const char* const unknown = "6611/2-Wire No Such Mux";
    kztest::OwnedStatus status;
    uint64_t handle = 0;
    EXPECT_EQ(kzhx6::openSimulated(nullptr, unknown, &handle, &status), kInvalidTopology);
    const kztest::RaisedError error = kztest::raisedBy([&] {
        delete kzhx6::InterfaceProxyFactory().openSimulatedDevice(capabilitiesOf(0x76ED), unknown);
    });
    EXPECT_EQ(error.code, kInvalidTopology);
}

struct UnreadableCase {
    const char* topology;
    const char* file;  // below the topology directory
    int32_t code;
};

TEST(SimulatedTopologyFilesTest, AnUnreadableFileFailsTheOpenAtOnceNamingIt) {
    const UnreadableCase cases[] = {
        {"6610/1-Wire Dual 64x1 Mux", "6610/1-Wire Dual 64x1 Mux.top", -5001},
        {"6610/1-Wire Quad 32x1 Mux", "6610/1-Wire Quad 32x1 Mux.top", -5001},
        {"6610/1-Wire Sixteen 8x1 Mux", "6610/1-Wire Sixteen 8x1 Mux.top", -22},
        {"6611/2-Wire 64x1 Mux", "6611/6611.shw", -5001},
        {"6612/1-Wire 158x1 Mux", "6612/6612.shw", -5001},
    };
    for (const UnreadableCase& test : cases) {
        SCOPED_TRACE(test.topology);
        kztest::OwnedStatus status;
        uint64_t handle = 0;
        EXPECT_EQ(kzhx6::openSimulated(nullptr, test.topology, &handle, &status), test.code);
        EXPECT_EQ(handle, 0u);
        const std::string path = gTopologies + "/" + test.file;
        EXPECT_EQ(kztest::describe(status.code, status.text()).orderedData,
                  "[" + kztest::commentEntry("IniReadFromFile failed.") + "," +
                      kztest::stringUsageEntry("kUsageTypeFilePath", path) + "]");
    }
}

}  // namespace
