/*
 * Builds the process's session information manager on first use and returns the same one
 * afterwards. Parts holds the shared table, the auto-close lock and manager, and the session
 * manager, built in member order. A build counts only once the manager's purge succeeds. Each get
 * compares the builder's pid with the current one, so after a fork the child sets the parent's
 * parts aside through abandon and builds its own.
 */
#include "kzslid/session/SessionInformationManagerSingleton.h"

#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "errors/ScopedStatus.h"
#include "kzslid/autoclose/AutoCloseManager.h"
#include "kzslid/ipc/ProcessChecker.h"
#include "kzslid/shared/MutexCrossProcess.h"
#include "kzslid/shared/SessionInformationTable.h"
#include "kzvold/StatusCodes.h"

namespace kzslid {

// Destroyed in reverse: the manager's purge, then every listener stopped, then the locks, the
// table and the factories the auto-close manager used.
struct SessionInformationManagerSingleton::Parts {
    ProcessChecker checker;
    CrossProcessAutoCloseSharedObjectsFactory channels{kSessionTableSegment};
    CrossProcessAutoCloseThreadFactory threads{channels};
    CrossProcessAutoCloseThreadSignallerFactory signallers{channels};
    std::unique_ptr<SessionInformationTable> table;
    std::unique_ptr<MutexCrossProcess> autoCloseLock;
    std::unique_ptr<AutoCloseManager> autoClose;
    std::unique_ptr<SessionInformationManager> manager;

    void build(kzerr::Status& status) {
        table = std::make_unique<SessionInformationTable>(
            std::make_unique<GrowableSharedMemory>(kSessionTableSegment, status), status);
        autoCloseLock = std::make_unique<MutexCrossProcess>(
            (std::string(kSessionTableSegment) + "AutoCloseManagerMutex").c_str(), status);
        // Both constructors above write to the same status, so one check covers the segment, the
        // table and the lock file. On an error, autoClose and manager stay null and get drops
        // these parts.
        if (status.isError()) {
            return;
        }
        autoClose = std::make_unique<AutoCloseManager>(kSessionTableSegment, *autoCloseLock,
                                                       channels, threads, signallers);
        manager = std::make_unique<SessionInformationManager>(*autoClose, checker, *table);
        manager->purge(status);
    }
};

SessionInformationManagerSingleton::SessionInformationManagerSingleton() = default;

SessionInformationManagerSingleton::~SessionInformationManagerSingleton() {
    // Only the builder tears its parts down, so a forked child that exits leaves the builder's
    // locks and records in place.
    if (parts_ && builder_ != ::getpid()) {
        abandon(std::move(parts_));
    }
}

void SessionInformationManagerSingleton::abandon(std::unique_ptr<Parts> parts) {
    // Reachable to the end, so that a leak check does not take them for lost.
    static auto* const kept = new std::vector<Parts*>();
    try {
        kept->push_back(parts.get());
    } catch (const std::bad_alloc&) {
        // Unreachable then, but still never torn down.
    }
    (void)parts.release();
}

SessionInformationManager* SessionInformationManagerSingleton::get(kzerr::Status& status) {
    if (status.isError()) {
        return nullptr;
    }
    const std::lock_guard<std::recursive_mutex> guard(mutex_);
    const pid_t current = ::getpid();
    if (parts_ && builder_ != current) {
        abandon(std::move(parts_));
    }
    if (parts_) {
        return parts_->manager.get();
    }
    // The build reports into its own status so that success is judged on this build alone. The
    // result is merged into the caller's either way, and a failed Parts is destroyed as it leaves
    // scope, so the next get starts over.
    kzerr::ScopedStatus own;
    try {
        auto parts = std::make_unique<Parts>();
        parts->build(own);
        if (!own.isError()) {
            parts_ = std::move(parts);
            builder_ = current;
        }
    } catch (const std::bad_alloc&) {
        own.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
    }
    status.merge(own);
    return parts_ ? parts_->manager.get() : nullptr;
}

}  // namespace kzslid
