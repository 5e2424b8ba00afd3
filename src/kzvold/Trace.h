#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>

#include "kzvold/TraceDestination.h"

namespace kzhx6 {
namespace nKZVOLD000 {

// The platform trace object. This library writes no trace output through it; it holds the
// destination and the settings of the trace and the mutex that a writer would create.
class tTrace {
public:
    static constexpr size_t kSwitchCount = 11;
    static constexpr size_t kLineBufferSize = 512;
    // The ninth switch gates the release of the mutex at destruction.
    static constexpr size_t kReleaseMutexSwitch = 8;

    explicit tTrace(iTraceDestination* destination);
    tTrace(const tTrace&) = delete;
    tTrace& operator=(const tTrace&) = delete;
    virtual ~tTrace();

    iTraceDestination* destination() const { return destination_; }
    uint8_t switchAt(size_t index) const { return switches_[index]; }
    uint64_t firstValue() const { return values_[0]; }
    uint64_t secondValue() const { return values_[1]; }
    bool mutexCreated() const { return mutexCreated_; }
    size_t bufferedLength() const { return static_cast<size_t>(writePosition_ - lineBuffer_); }

private:
    iTraceDestination* destination_;  // not owned
    uint8_t switches_[kSwitchCount] = {1, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1};
    uint64_t values_[2] = {50, 0};
    pthread_mutex_t mutex_{};
    bool mutexCreated_ = false;
    char lineBuffer_[kLineBufferSize] = {};
    char* writePosition_ = lineBuffer_;
};

// The process-wide trace object, writing to the console destination.
tTrace& platformTrace();

}  // namespace nKZVOLD000
}  // namespace kzhx6
