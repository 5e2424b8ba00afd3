#pragma once

#include <string>

#include "atut/FactoryInterface.h"
#include "atut/Multiton.h"
#include "sass/topology/RelayInformationFactory.h"
#include "sass/topology/Topology.h"
#include "sass/topology/TopologyFilePathsInterface.h"

namespace sass {

// Reads a topology file into a Topology. Relay names are resolved through the relay map of the
// same topology name, taken from the relay-information cache.
class TopologyFactory : public atut::FactoryInterface<std::string, Topology> {
public:
    // locator and relayInformationCache: not owned; must outlive the factory.
    TopologyFactory(TopologyFilePathsInterface* locator,
                    atut::Multiton<RelayInformationFactory>* relayInformationCache)
        : locator_(locator), relayInformationCache_(relayInformationCache) {}
    TopologyFactory(const TopologyFactory&) = delete;
    TopologyFactory& operator=(const TopologyFactory&) = delete;

    // Raises kzerr::Exception for any fault of the name, the relay-name file (those come first)
    // or the topology file.
    Topology* create(const std::string& topologyName) override;
    void destroy(Topology* topology) override;

private:
    TopologyFilePathsInterface* locator_;
    atut::Multiton<RelayInformationFactory>* relayInformationCache_;
};

}  // namespace sass
