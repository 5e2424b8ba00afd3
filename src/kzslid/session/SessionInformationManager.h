#pragma once

#include <cstdint>
#include <vector>

#include "errors/Status.h"
#include "kzslid/autoclose/AutoCloseManager.h"
#include "kzslid/ipc/ProcessCheckerInterface.h"
#include "kzslid/shared/SessionInformationRecord.h"
#include "kzslid/shared/SessionInformationTable.h"

namespace kzslid {

// Judges recorded sessions for the policy.
class SessionPolicy {
public:
    explicit SessionPolicy(ProcessCheckerInterface& checker) : checker_(checker) {}
    // Owner and writer both alive.
    bool isSessionAlive(const uint8_t* record, kzerr::Status& status);
    // Not alive, or written by the current process.
    bool isStaleSession(const uint8_t* record, const ProcessIdentity& current,
                        kzerr::Status& status);
    static bool accessKindsConflict(uint32_t a, uint32_t b) { return a == b || a == 2 || b == 2; }

private:
    ProcessCheckerInterface& checker_;
};

// What a new session asks of a device.
struct SessionRequest {
    const uint8_t* deviceGuid = nullptr;  // 16 bytes
    ProcessIdentity owner;
    uint32_t accessKind = 2;
    uint64_t accessMask = ~uint64_t{0};
    int32_t priority = 0;
    uint32_t coexistence = 0;
};

// Admits new sessions of a device beside the recorded ones, closing older sessions where their
// owners allowed it, and records and removes sessions. Every operation after isLocked takes the
// scoped lock through which the caller holds the manager's lock, as proof; none locks itself.
// Every walk of the table is checked, so a damaged table fails instead of looping.
class SessionInformationManager : public LockableInterface {
public:
    SessionInformationManager(AutoCloseManagerInterface& autoClose,
                              ProcessCheckerInterface& checker, SessionInformationTable& table);
    // Drops the records of ended processes and every record of this one.
    ~SessionInformationManager() override;
    SessionInformationManager(const SessionInformationManager&) = delete;
    SessionInformationManager& operator=(const SessionInformationManager&) = delete;

    void lock(kzerr::Status& status) override { table_.lock(status); }
    void unlock() override { table_.unlock(); }
    bool isLocked() override { return table_.isLocked(); }

    void registerAutoCloseCallback(const ScopedLock&, CloseCallback callback,
                                   kzerr::Status& status);
    // The policy without closing anything: true when the session would be admitted.
    bool querySessionPolicy(const ScopedLock&, const SessionRequest& request,
                            kzerr::Status& status);
    // Admits the session, closing older ones as allowed, or refuses it with
    // errorCodeIfResourceReserved (nothing when that is 0).
    void checkSessionPolicy(const ScopedLock&, const SessionRequest& request,
                            int32_t errorCodeIfResourceReserved, kzerr::Status& status);
    bool isDeviceInUse(const ScopedLock&, const uint8_t* deviceGuid, kzerr::Status& status);
    bool isDeviceInUseWith(const ScopedLock&, const uint8_t* deviceGuid,
                           uint32_t autoCloseBehavior, uint32_t accessKind, uint64_t accessMask,
                           kzerr::Status& status);
    // The writer is the current process, whatever the fields say.
    void addSessionInformation(const ScopedLock&, SessionRecordFields fields,
                               kzerr::Status& status);
    void listAccessMasks(const ScopedLock&, const uint8_t* deviceGuid,
                         std::vector<uint64_t>& masks, kzerr::Status& status);
    // Pointers into the mapped table, valid while the lock is held.
    void listSessions(const ScopedLock&, const uint8_t* deviceGuid,
                      std::vector<const uint8_t*>& records, kzerr::Status& status);
    void clearLinkedSession(const ScopedLock&, uint32_t sessionHandle, kzerr::Status& status);
    void removeSessionInformationOf(const ScopedLock& token, uint32_t sessionHandle,
                                    const ProcessIdentity& owner, kzerr::Status& status);
    void removeSessionInformation(const ScopedLock& token, uint32_t sessionHandle,
                                  kzerr::Status& status);

    // Drops the records judged stale; runs at construction and destruction.
    void purge(kzerr::Status& status);

private:
    enum class Visit { next, erase, stop };
    // Calls visit for each record of the table in order (of the device when one is given),
    // erasing the records it asks for; the table is checked before every step.
    template <typename Visitor>
    void walk(const uint8_t* deviceGuid, Visitor visit, kzerr::Status& status);
    bool isDead(const uint8_t* record, kzerr::Status& status);
    bool applySessionPolicy(const SessionRequest& request, bool apply, kzerr::Status& status);
    void closeConflictingSession(const uint8_t* record, kzerr::Status& status);

    AutoCloseManagerInterface& autoClose_;
    ProcessCheckerInterface& checker_;
    SessionPolicy policy_;
    SessionInformationTable& table_;
};

}  // namespace kzslid
