#pragma once

#include <string>

#include <boost/core/noncopyable.hpp>

#include "atut/FactoryInterface.h"
#include "sass/structures/RelayIndexMap.h"
#include "sass/topology/TopologyFilePathsInterface.h"

namespace sass {

// Reads the relay-name file of a topology name's model into a RelayIndexMap: relay names in file
// order, each with its hardware id.
class RelayInformationFactory : public atut::FactoryInterface<std::string, RelayIndexMap>,
                                private boost::noncopyable {
public:
    // locator: not owned; must outlive the factory.
    explicit RelayInformationFactory(TopologyFilePathsInterface* locator) : locator_(locator) {}

    // Raises kzerr::Exception for faults of the name or the file; a hardware id that is not a
    // decimal 16-bit number leaves as boost::bad_lexical_cast.
    RelayIndexMap* create(const std::string& topologyName) override;
    void destroy(RelayIndexMap* relays) override;

private:
    TopologyFilePathsInterface* locator_;
};

}  // namespace sass
