// The topology data of the source tree, linked in as the installation's data directory, read
// through the library's process-wide caches.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "capabilities/Capabilities661x.h"
#include "capabilities/Capabilities662x.h"
#include "capabilities/Capabilities663x.h"
#include "capabilities/CapabilityRegistry.h"
#include "errors/Exception.h"
#include "sass/topology/TopologyCaches.h"
#include "sass/topology/TopologyErrors.h"

namespace sass {
namespace {

namespace fs = std::filesystem;

// One topology of one model: its name, its caps from the model table and the model's relay count.
struct NamedTopology {
    std::string name;
    ascapsu::TopologyCaps caps;
    int32_t modelRelayCount;
};

std::vector<NamedTopology> allTopologies() {
    // The nine models whose tables are read; together they list 18 topologies, as the test
    // asserts.
    const uint32_t productIds[] = {
        ascapsu::Capabilities6610::kProductId, ascapsu::Capabilities6611::kProductId,
        ascapsu::Capabilities6612::kProductId, ascapsu::Capabilities6620::kProductId,
        ascapsu::Capabilities6621::kProductId, ascapsu::Capabilities6622::kProductId,
        ascapsu::Capabilities6630::kProductId, ascapsu::Capabilities6631::kProductId,
        ascapsu::Capabilities6632::kProductId,
    };
    std::vector<NamedTopology> topologies;
    for (const uint32_t productId : productIds) {
        const ascapsu::CapabilitiesInterface* model =
            ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(), productId);
        // Every topology of a model gets that model's relay count from its device caps.
        for (const auto& entry : model->getTopologyCaps()) {
            topologies.push_back(
                {entry.first, entry.second, model->getDeviceCaps().relayCount});
        }
    }
    return topologies;
}

// Multiplexers: "ch0".."ch<banks*columns-1>" and one common per bank "com0".."com<banks-1>";
// matrices: rows "r0".. and columns "c0"... A 2-wire channel is one name.
std::set<std::string> expectedChannelNames(const NamedTopology& topology) {
    std::set<std::string> names;
    const auto add = [&](const char* prefix, int32_t count) {
        for (int32_t index = 0; index < count; ++index) {
            names.insert(prefix + std::to_string(index));
        }
    };
    // A name containing " Matrix" gets rows times banks row names and one name per column;
    // otherwise, for example, 2 banks of 16 columns give ch0 to ch31 plus com0 and com1.
    if (topology.name.find(" Matrix") != std::string::npos) {
        add("r", topology.caps.rows * topology.caps.banks);
        add("c", topology.caps.columns);
    } else {
        add("ch", topology.caps.banks * topology.caps.columns);
        add("com", topology.caps.banks);
    }
    return names;
}

void checkTopology(const NamedTopology& named) {
    SCOPED_TRACE(named.name);
    const Topology* topology = nullptr;
    const RelayIndexMap* relays = nullptr;
    // A failure in either cache is reported once and ends the check, since neither pointer can be
    // used after it.
    try {
        topology = topologyCache().get(named.name);
        relays = relayInformationCache().get(named.name);
    } catch (const kzerr::Exception& error) {
        ADD_FAILURE() << "does not load: " << error.what();
        return;
    } catch (const std::exception& error) {
        ADD_FAILURE() << "does not load: " << error.what();
        return;
    }

    // Comparing sets ignores the order of the names.
    std::set<std::string> channelNames;
    for (size_t index = 0; index < topology->channelNames.size(); ++index) {
        channelNames.insert(topology->channelNames.nameOf(index));
    }
    EXPECT_EQ(channelNames, expectedChannelNames(named));

    // The relay-name file names the model's relays, every one of them.
    EXPECT_EQ(relays->size(), static_cast<size_t>(named.modelRelayCount));

    // Each id must stay within kMaximumHardwareId and appear only once; insert returning false
    // marks a repeat.
    std::set<uint16_t> hardwareIds;
    for (size_t index = 0; index < relays->size(); ++index) {
        const uint16_t id = relays->hardwareIdOf(index);
        EXPECT_LE(id, kMaximumHardwareId) << relays->nameOf(index);
        EXPECT_TRUE(hardwareIds.insert(id).second) << "hardware id " << id << " used twice";
    }
}

TEST(InstalledTopologiesTest, EveryTopologyLoadsWithTheChannelsAndRelaysOfItsModelTable) {
    const std::vector<NamedTopology> topologies = allTopologies();
    ASSERT_EQ(topologies.size(), 18u);

    // Missing files are collected rather than failing at once, so one run lists every absent file;
    // only topologies with both files present are checked.
    std::vector<std::string> missing;
    for (const NamedTopology& topology : topologies) {
        const char* name = topology.name.c_str();
        const std::string files[] = {topologyFilePaths().topologyFilePath(name),
                                     topologyFilePaths().hardwareFilePath(name)};
        bool present = true;
        for (const std::string& file : files) {
            if (!fs::exists(file)) {
                missing.push_back(file);
                present = false;
            }
        }
        if (present) {
            checkTopology(topology);
        }
    }
    // All missing files go into a single failure message, one per line.
    if (!missing.empty()) {
        std::string list;
        for (const std::string& file : missing) {
            list += "\n  " + file;
        }
        ADD_FAILURE() << missing.size() << " data files are missing:" << list;
    }
}

}  // namespace
}  // namespace sass
