#pragma once

#include "kzslid/ipc/Semaphore.h"
#include "kzslid/ipc/SemaphoreInterface.h"

namespace kzslid {

// A named semaphore with initial count 0 that other processes open by the same name; `kind` is
// one of nKZVOLD000::tSemaphore's creation kinds.
class CrossProcessSemaphore : public SemaphoreInterface {
public:
    CrossProcessSemaphore(const char* name, int kind, kzerr::Status& status);

    void wait(kzerr::Status& status) override;
    bool timedWait(uint32_t milliseconds, kzerr::Status& status) override;
    void post() override;

private:
    nKZVOLD000::tSemaphore semaphore_;
};

}  // namespace kzslid
