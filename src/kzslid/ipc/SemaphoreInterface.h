/*
 * Abstract counting-semaphore interface: wait and timed wait report failures through a Status,
 * while post does not.
 */
#pragma once

#include <cstdint>

#include "errors/Status.h"

namespace kzslid {

class SemaphoreInterface {
public:
    virtual ~SemaphoreInterface() = default;
    virtual void wait(kzerr::Status& status) = 0;
    virtual bool timedWait(uint32_t milliseconds, kzerr::Status& status) = 0;
    virtual void post() = 0;
};

}  // namespace kzslid
