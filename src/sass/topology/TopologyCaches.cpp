#include "sass/topology/TopologyCaches.h"

#include "kzsysq/SysqWrapper_Linux.h"

namespace sass {
namespace {

// Members are built in this order and destroyed in the reverse one.
struct TopologyObjects {
    kzsysq::SysqWrapper_Linux provider;
    TopologyFilePaths filePaths{&provider};
    RelayInformationFactory relayInformationFactory{&filePaths};
    atut::Multiton<RelayInformationFactory> relayInformationCache{&relayInformationFactory};
    TopologyFactory topologyFactory{&filePaths, &relayInformationCache};
    atut::Multiton<TopologyFactory> topologyCache{&topologyFactory};
};

// A function-local static, so that another unit's initialiser never meets it unbuilt. A cache
// whose mutex cannot be made throws from here, and the library fails to load.
TopologyObjects& objects() {
    static TopologyObjects instance;
    return instance;
}

const bool kBuiltAtLoad = (objects(), true);

}  // namespace

TopologyFilePaths& topologyFilePaths() {
    return objects().filePaths;
}

atut::Multiton<RelayInformationFactory>& relayInformationCache() {
    return objects().relayInformationCache;
}

atut::Multiton<TopologyFactory>& topologyCache() {
    return objects().topologyCache;
}

}  // namespace sass
