/*
 * The process queries that decide whether a recorded process still runs, kept behind an interface
 * so that another implementation can take the place of ProcessChecker.
 */
#pragma once

#include <cstdint>

#include "errors/Status.h"
#include "kzslid/ipc/ProcessIdentity.h"

namespace kzslid {

class ProcessCheckerInterface {
public:
    virtual ~ProcessCheckerInterface() = default;
    virtual bool isSameProcessAlive(int64_t pid, uint64_t startTime, kzerr::Status& status) = 0;
    virtual int getProcessId() = 0;
    virtual ProcessIdentity currentProcessIdentity(kzerr::Status& status) = 0;
};

}  // namespace kzslid
