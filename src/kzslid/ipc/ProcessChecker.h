#pragma once

#include "kzslid/ipc/ProcessCheckerInterface.h"

namespace kzslid {

// The state letter and the start time of a process from /proc/<pid>/stat; {'\0', 0} when it
// cannot be read.
struct ProcessStat {
    char state = '\0';
    uint64_t startTime = 0;
};
ProcessStat readProcessStat(int pid);

// The start time of a process from /proc/<pid>/stat; 0 when it cannot be read.
uint64_t readProcessStartTime(int pid);

class ProcessChecker : public ProcessCheckerInterface {
public:
    // Alive when a process with that id exists (also one of another user), has not ended (a
    // zombie, state Z or X, is dead) and has that start time. A status that already holds an error answers alive: a record is never judged dead on
    // the strength of a failed check.
    bool isSameProcessAlive(int64_t pid, uint64_t startTime, kzerr::Status& status) override;
    int getProcessId() override;
    // -52003 when the own start time cannot be read; then (0, 0).
    ProcessIdentity currentProcessIdentity(kzerr::Status& status) override;
};

}  // namespace kzslid
