#pragma once

#include <memory>
#include <mutex>

#include "errors/ScopedStatus.h"
#include "kzslid/autoclose/AutoCloseManager.h"
#include "kzslid/ipc/ProcessChecker.h"
#include "kzslid/session/SessionInformationManager.h"
#include "kzslid/shared/MutexCrossProcess.h"
#include "kzslid/shared/SessionInformationTable.h"

namespace kzslid {

// The process's one session information manager, built on first use over the machine-wide
// table. A failed build is final: every later get fails with the same status.
class SessionInformationManagerSingleton {
public:
    SessionInformationManagerSingleton() = default;
    SessionInformationManagerSingleton(const SessionInformationManagerSingleton&) = delete;
    SessionInformationManagerSingleton& operator=(const SessionInformationManagerSingleton&) =
        delete;

    // Null after any failure.
    SessionInformationManager* get(kzerr::Status& status);

private:
    // Destroyed in reverse: the manager's purge, then every listener stopped, then the locks,
    // the table and the factories the auto-close manager used.
    kzerr::ScopedStatus status_;
    ProcessChecker checker_;
    CrossProcessAutoCloseSharedObjectsFactory channels_{kSessionTableSegment};
    CrossProcessAutoCloseThreadFactory threads_{channels_};
    CrossProcessAutoCloseThreadSignallerFactory signallers_{channels_};
    std::unique_ptr<SessionInformationTable> table_;
    std::unique_ptr<MutexCrossProcess> autoCloseLock_;
    std::unique_ptr<AutoCloseManager> autoClose_;
    std::unique_ptr<SessionInformationManager> manager_;
    std::recursive_mutex mutex_;  // serialises the building
};

}  // namespace kzslid
