#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "errors/Status.h"
#include "kzslid/autoclose/AutoCloseChannel.h"
#include "kzslid/autoclose/AutoCloseSignaller.h"
#include "kzslid/autoclose/AutoCloseThread.h"
#include "kzslid/shared/Lockable.h"

namespace kzslid {

// Closes recorded sessions on behalf of a new one: SameProcess sessions by calling the close
// callback here, AnyProcess sessions through a listener thread in the owning process that a
// requester rings over the session's channel.
class AutoCloseManagerInterface {
public:
    virtual ~AutoCloseManagerInterface() = default;
    virtual void registerCallback(CloseCallback callback, kzerr::Status& status) = 0;
    virtual void startListening(const SessionKey& key, kzerr::Status& status) = 0;
    virtual void stopListening(const SessionKey& key, kzerr::Status& status) = 0;
    virtual void requestClose(const SessionKey& key, uint32_t autoCloseBehavior,
                              kzerr::Status& status) = 0;
    virtual void closeLocally(const SessionKey& key) = 0;
};

class AutoCloseManager : public AutoCloseManagerInterface {
public:
    // `lock` is shared by the auto-close managers of all processes; it and the factories are
    // not owned.
    AutoCloseManager(std::string baseName, LockableInterface& lock,
                     CrossProcessAutoCloseSharedObjectsFactoryInterface& channels,
                     CrossProcessAutoCloseThreadFactoryInterface& threads,
                     CrossProcessAutoCloseThreadSignallerFactoryInterface& signallers);
    // With factories of its own over channels named after `baseName`.
    AutoCloseManager(std::string baseName, LockableInterface& lock);
    // Stops every listener; one that does not answer in time is left to end on its own.
    ~AutoCloseManager() override;
    AutoCloseManager(const AutoCloseManager&) = delete;
    AutoCloseManager& operator=(const AutoCloseManager&) = delete;

    void registerCallback(CloseCallback callback, kzerr::Status& status) override;
    void startListening(const SessionKey& key, kzerr::Status& status) override;
    void stopListening(const SessionKey& key, kzerr::Status& status) override;
    void requestClose(const SessionKey& key, uint32_t autoCloseBehavior,
                      kzerr::Status& status) override;
    void closeLocally(const SessionKey& key) override;

    // For tests: whether a listener of the key is still remembered.
    bool isListening(const SessionKey& key);

private:
    struct OwnFactories;
    // The thread holds its own references to the listener and the flag, so a listener that was
    // left to end on its own never uses freed objects.
    struct Entry {
        std::shared_ptr<CrossProcessAutoCloseThreadInterface> listener;
        std::shared_ptr<std::thread> thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    using Listeners = std::map<SessionKey, Entry>;

    // Stops the entry's listener and forgets it once it answered (or, with force, ended or
    // was left to end on its own). The iterator is invalid afterwards.
    void stopAndForget(Listeners::iterator entry, bool force, kzerr::Status& status);
    void forget(Listeners::iterator entry, bool mayDetach);

    std::unique_ptr<OwnFactories> own_;  // first: built before the references to it
    std::string baseName_;
    CloseCallback callback_ = nullptr;
    LockableInterface& lock_;
    CrossProcessAutoCloseSharedObjectsFactoryInterface& channels_;
    CrossProcessAutoCloseThreadFactoryInterface& threads_;
    CrossProcessAutoCloseThreadSignallerFactoryInterface& signallers_;
    Listeners listeners_;
};

}  // namespace kzslid
