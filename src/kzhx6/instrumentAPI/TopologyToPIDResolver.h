#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <boost/thread/mutex.hpp>

namespace kzhx6 {

// Which model a topology name belongs to. Names match byte for byte: callers pass the
// canonical spelling (AllTopologiesRange).
class TopologyToPIDResolver {
public:
    TopologyToPIDResolver() = default;
    TopologyToPIDResolver(const TopologyToPIDResolver&) = delete;
    TopologyToPIDResolver& operator=(const TopologyToPIDResolver&) = delete;

    // The product ID of the topology's model; a null name fails with 0xBFFA0058, a name of no
    // model with 0xBFFA400D (usage kUsageTypeTopology).
    uint32_t resolve(const char* topology);

private:
    // Filled once under the mutex, then only read.
    boost::mutex mutex_;
    std::map<std::string, uint32_t> productIds_;
};

// The process-wide instance, built at load.
TopologyToPIDResolver& topologyToPIDResolver();

}  // namespace kzhx6
