#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>

#include "errors/Status.h"
#include "kzslid/session/SessionInformationManager.h"

namespace kzslid {

// The process's one session information manager, built on first use over the machine-wide
// table. A failed build leaves nothing behind and is tried again by the next get, so a process
// recovers once the state folder is usable. The objects belong to the process that built them:
// a forked child shares their descriptors' open descriptions, and with them the table's locks,
// so in any other process they are left untouched, neither used nor torn down (their teardown
// would release the builder's locks and drop its records), and that process builds its own.
class SessionInformationManagerSingleton {
public:
    SessionInformationManagerSingleton();
    ~SessionInformationManagerSingleton();
    SessionInformationManagerSingleton(const SessionInformationManagerSingleton&) = delete;
    SessionInformationManagerSingleton& operator=(const SessionInformationManagerSingleton&) =
        delete;

    // Null after a failure, which the status then holds.
    SessionInformationManager* get(kzerr::Status& status);

private:
    struct Parts;
    // Keeps another process's parts alive and unused to the end of this process.
    static void abandon(std::unique_ptr<Parts> parts);

    std::unique_ptr<Parts> parts_;
    pid_t builder_ = 0;
    std::recursive_mutex mutex_;  // serialises the building
};

}  // namespace kzslid
