#include "kzvold/Trace.h"

#include "kzvold/ConsoleTraceDestination.h"

namespace kzhx6 {
namespace nKZVOLD000 {

tTrace::tTrace(iTraceDestination* destination) : destination_(destination) {}

tTrace::~tTrace() {
    switches_[0] = 0;
    if (switches_[kReleaseMutexSwitch] != 0 && mutexCreated_) {
        pthread_mutex_destroy(&mutex_);
        switches_[kReleaseMutexSwitch] = 0;
        mutexCreated_ = false;
    }
}

tTrace& platformTrace() {
    // The destination is completed first, so it outlives the trace.
    static tTrace trace(&consoleTraceDestination());
    return trace;
}

}  // namespace nKZVOLD000
}  // namespace kzhx6
