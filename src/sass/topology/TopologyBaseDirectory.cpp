#include "sass/topology/TopologyBaseDirectory.h"

#include <boost/thread/lock_guard.hpp>

namespace sass {

std::string TopologyBaseDirectory::get(kzsysq::SysqWrapper& provider) {
    // The text is written once, before ready_ is set, and never again: a reader that sees
    // ready_ needs no lock.
    if (!ready_.load(std::memory_order_acquire)) {
        boost::lock_guard<boost::mutex> lock(mutex_);
        if (!ready_.load(std::memory_order_relaxed)) {
            text_ = provider.datarootdir() + "/" + "kz-switch";
            ready_.store(true, std::memory_order_release);
        }
    }
    return text_;
}

TopologyBaseDirectory& processTopologyBaseDirectory() {
    // A function-local static, so that a path asked for by another unit's initialiser never
    // meets an unconstructed mutex.
    static TopologyBaseDirectory directory;
    return directory;
}

}  // namespace sass
