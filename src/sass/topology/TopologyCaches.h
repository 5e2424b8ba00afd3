#pragma once

#include "atut/Multiton.h"
#include "sass/topology/RelayInformationFactory.h"
#include "sass/topology/TopologyFactory.h"
#include "sass/topology/TopologyFilePaths.h"

namespace sass {

// The process-wide objects that find, read and keep topologies, built while the library loads
// and destroyed at exit in reverse order. Products stay valid until then; callers never free
// them. Callers pass the canonical spelling of a topology name: keys match byte for byte.
// A topology request takes the topology cache's lock and, inside it, the relay cache's lock;
// never the other way round.
TopologyFilePaths& topologyFilePaths();
atut::Multiton<RelayInformationFactory>& relayInformationCache();
atut::Multiton<TopologyFactory>& topologyCache();

}  // namespace sass
