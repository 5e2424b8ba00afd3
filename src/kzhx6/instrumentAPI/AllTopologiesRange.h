#pragma once

#include <memory>
#include <string>

#include <boost/thread/mutex.hpp>

#include "kzhx6/instrumentAPI/TopologyNameRangeFactory.h"

namespace kzhx6 {

// Every model's topology names in one range, built on first use.
class AllTopologiesRange {
public:
    AllTopologiesRange() = default;
    AllTopologiesRange(const AllTopologiesRange&) = delete;
    AllTopologiesRange& operator=(const AllTopologiesRange&) = delete;

    // The canonical spelling of the name among all models' topologies; a null name fails with
    // 0xBFFA0058, an unknown one with 0xBFFA400D listing every name.
    std::string coerce(const char* topology);

private:
    // Built under the mutex; a failed build leaves nothing, so the next call tries again.
    const TopologyNameRange& range();

    boost::mutex mutex_;
    std::unique_ptr<const TopologyNameRange> range_;
};

// The process-wide instance, built at load.
AllTopologiesRange& allTopologiesRange();

}  // namespace kzhx6
