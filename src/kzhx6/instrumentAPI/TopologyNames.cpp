// The process-wide topology-name services, built at load in this order and destroyed at unload
// in reverse: the range factory, the per-model cache over it, the all-topologies range, the
// name-to-product resolver.
#include "atut/Multiton.h"
#include "kzhx6/instrumentAPI/AllTopologiesRange.h"
#include "kzhx6/instrumentAPI/TopologyNameRangeFactory.h"
#include "kzhx6/instrumentAPI/TopologyToPIDResolver.h"

namespace kzhx6 {

namespace {

TopologyNameRangeFactory theRangeFactory;
atut::Multiton<TopologyNameRangeFactory> theTopologyNameRanges(&theRangeFactory);
AllTopologiesRange theAllTopologiesRange;
TopologyToPIDResolver theTopologyToPIDResolver;

}  // namespace

atut::MultitonInterface<TopologyNameRangeFactory>& topologyNameRanges() {
    return theTopologyNameRanges;
}

AllTopologiesRange& allTopologiesRange() {
    return theAllTopologiesRange;
}

TopologyToPIDResolver& topologyToPIDResolver() {
    return theTopologyToPIDResolver;
}

}  // namespace kzhx6
