/*
 * Maps topology names of the form model/rest onto files under a root folder, then builds cached
 * topologies and relay maps from those files. DataDirectoryLocator turns a name into a .top path
 * and a .shw path. InstalledTopologies chains its members in this order: the locator, a relay
 * factory over the locator, a relay Multiton over that factory, a topology factory given the
 * locator and the relay cache, and a topology Multiton over that factory. Each member is built
 * from the address of an earlier one, so the declaration order must stay as it is.
 */
#pragma once

#include <string>

#include "atut/Multiton.h"
#include "sass/topology/RelayInformationFactory.h"
#include "sass/topology/Topology.h"
#include "sass/topology/TopologyFactory.h"
#include "sass/topology/TopologyFilePathsInterface.h"

namespace pftest {

// The topology files of the source tree: <root>/<model>/<rest>.top and <root>/<model>/<model>.shw.
class DataDirectoryLocator : public sass::TopologyFilePathsInterface {
public:
    explicit DataDirectoryLocator(std::string root) : root_(std::move(root)) {}

    // Splits the name at its first slash. With root R, "6622/2-Wire 16x16 Matrix" gives
    // R/6622/2-Wire 16x16 Matrix.top. If the name has no slash, find returns npos and npos + 1
    // wraps to 0, so the whole name appears twice: R/name/name.top.
    std::string topologyFilePath(const char* topologyName) override {
        const std::string name(topologyName);
        const size_t slash = name.find('/');
        return root_ + "/" + name.substr(0, slash) + "/" + name.substr(slash + 1) + ".top";
    }
    // Only the model part before the first slash is used, so all topologies of one model share one
    // hardware file, such as R/6622/6622.shw.
    std::string hardwareFilePath(const char* topologyName) override {
        const std::string model =
            std::string(topologyName).substr(0, std::string(topologyName).find('/'));
        return root_ + "/" + model + "/" + model + ".shw";
    }

private:
    std::string root_;
};

// Reads and keeps installed topologies and their relay maps.
struct InstalledTopologies {
    explicit InstalledTopologies(const std::string& root) : locator(root) {}

    const sass::Topology& topology(const std::string& name) { return *topologyCache.get(name); }
    size_t relayCount(const std::string& name) { return relayCache.get(name)->size(); }
    sass::ChannelIndex channel(const std::string& topologyName, const char* channelName) {
        return sass::ChannelIndex(topology(topologyName).channelNames.indexOf(channelName));
    }

    DataDirectoryLocator locator;
    sass::RelayInformationFactory relayFactory{&locator};
    atut::Multiton<sass::RelayInformationFactory> relayCache{&relayFactory};
    sass::TopologyFactory topologyFactory{&locator, &relayCache};
    atut::Multiton<sass::TopologyFactory> topologyCache{&topologyFactory};
};

}  // namespace pftest
