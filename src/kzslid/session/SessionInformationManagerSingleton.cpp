#include "kzslid/session/SessionInformationManagerSingleton.h"

#include <new>
#include <string>

#include "kzvold/StatusCodes.h"

namespace kzslid {

SessionInformationManager* SessionInformationManagerSingleton::get(kzerr::Status& status) {
    const std::lock_guard<std::recursive_mutex> guard(mutex_);
    status.merge(status_);
    if (status.isError()) {
        return nullptr;
    }
    if (manager_) {
        return manager_.get();
    }
    try {
        table_ = std::make_unique<SessionInformationTable>(
            std::make_unique<GrowableSharedMemory>(kSessionTableSegment, status_), status_);
        autoCloseLock_ = std::make_unique<MutexCrossProcess>(
            (std::string(kSessionTableSegment) + "AutoCloseManagerMutex").c_str(), status_);
        if (!status_.isError()) {
            autoClose_ = std::make_unique<AutoCloseManager>(
                kSessionTableSegment, *autoCloseLock_, channels_, threads_, signallers_);
            manager_ = std::make_unique<SessionInformationManager>(*autoClose_, checker_, *table_);
            manager_->purge(status_);
        }
    } catch (const std::bad_alloc&) {
        status_.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull));
    }
    status.merge(status_);
    return status_.isError() ? nullptr : manager_.get();
}

}  // namespace kzslid
