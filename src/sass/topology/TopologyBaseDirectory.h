#pragma once

#include <atomic>
#include <string>

#include <boost/thread/mutex.hpp>

#include "kzsysq/SysqWrapper.h"

namespace sass {

// "<datarootdir>/kz-switch", asked of the provider once. A provider that fails leaves the text
// unset, so the next call asks again. Making the mutex can fail with Boost's resource error.
class TopologyBaseDirectory {
public:
    TopologyBaseDirectory() = default;
    TopologyBaseDirectory(const TopologyBaseDirectory&) = delete;
    TopologyBaseDirectory& operator=(const TopologyBaseDirectory&) = delete;

    // A copy of the text; the provider's errors propagate. Taking the mutex can fail with
    // Boost's lock error.
    std::string get(kzsysq::SysqWrapper& provider);

private:
    std::atomic<bool> ready_{false};
    boost::mutex mutex_;
    std::string text_;
};

// The one base directory of the process.
TopologyBaseDirectory& processTopologyBaseDirectory();

}  // namespace sass
