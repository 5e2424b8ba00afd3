/*
 * Declares the manager that admits, records and removes sessions in a shared, lockable table of
 * session records. Callers take the lock through lock(), then pass a ScopedLock token to the
 * query, check, add, list and remove methods, which rely on that lock rather than taking it.
 * checker_ supplies the current process identity; policy_ judges liveness, staleness and access
 * conflicts; autoClose_ listens for and carries out close requests; table_ holds the records. The
 * interface's other overloads stay visible through the using declarations.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "errors/Status.h"
#include "kzslid/autoclose/AutoCloseManager.h"
#include "kzslid/ipc/ProcessCheckerInterface.h"
#include "kzslid/session/SessionInformationManagerInterface.h"
#include "kzslid/session/SessionPolicy.h"
#include "kzslid/shared/SessionInformationRecord.h"
#include "kzslid/shared/SessionInformationTable.h"

namespace kzslid {

// The manager over the machine-wide table. Every walk of the table is checked, so a damaged
// table fails instead of looping.
class SessionInformationManager : public SessionInformationManagerInterface {
public:
    // All three objects are kept by reference and must outlive the manager; policy_ is constructed
    // from the same checker.
    SessionInformationManager(AutoCloseManagerInterface& autoClose,
                              ProcessCheckerInterface& checker, SessionInformationTable& table);
    // Drops the records of ended processes and every record of this one.
    ~SessionInformationManager() override;
    SessionInformationManager(const SessionInformationManager&) = delete;
    SessionInformationManager& operator=(const SessionInformationManager&) = delete;

    // These forward to the table's lock, the same lock that closing a conflicting or linked
    // session releases and retakes.
    void lock(kzerr::Status& status) override { table_.lock(status); }
    void unlock() override { table_.unlock(); }
    bool isLocked() override { return table_.isLocked(); }

    using SessionInformationManagerInterface::addSessionInformation;
    using SessionInformationManagerInterface::checkSessionPolicy;
    using SessionInformationManagerInterface::querySessionPolicy;
    using SessionInformationManagerInterface::removeSessionInformationOf;

    // Forwards the callback to the auto-close manager; the token is not read.
    void registerAutoCloseCallback(const ScopedLock& token, CloseCallback callback,
                                   kzerr::Status& status) override;
    // Judging pass only: tells whether a request for the given owner would be admitted, without
    // closing anything.
    bool querySessionPolicy(const ScopedLock& token, const uint8_t* deviceGuid, int64_t ownerPid,
                            uint64_t ownerStartTime, uint32_t accessKind, uint64_t accessMask,
                            int32_t priority, uint32_t coexistenceBehavior,
                            kzerr::Status& status) override;
    // As above, with the current process as owner and coexistence 0.
    bool querySessionPolicy(const ScopedLock& token, const uint8_t* deviceGuid,
                            uint32_t accessKind, uint64_t accessMask, int32_t priority,
                            kzerr::Status& status) override;
    // Checks with access kind 2, all mask bits and priority 0, for the current process.
    void checkSessionPolicy(const ScopedLock& token, const uint8_t* deviceGuid,
                            int32_t errorCodeIfResourceReserved, kzerr::Status& status) override;
    // Admits the request by closing conflicts of lower or equal priority that can be closed; when
    // refused, reports errorCodeIfResourceReserved if that code is nonzero.
    void checkSessionPolicy(const ScopedLock& token, const uint8_t* deviceGuid, int64_t ownerPid,
                            uint64_t ownerStartTime, int32_t errorCodeIfResourceReserved,
                            uint32_t accessKind, uint64_t accessMask, int32_t priority,
                            uint32_t coexistenceBehavior, kzerr::Status& status) override;
    void checkSessionPolicy(const ScopedLock& token, const uint8_t* deviceGuid,
                            int32_t errorCodeIfResourceReserved, uint32_t accessKind,
                            uint64_t accessMask, int32_t priority, kzerr::Status& status) override;
    // True when a live record of the device exists; dead records met before it are erased.
    bool isDeviceInUse(const ScopedLock& token, const uint8_t* deviceGuid,
                       kzerr::Status& status) override;
    // True when a live record matches auto-close and access kind exactly and shares a mask bit.
    bool isDeviceInUseWith(const ScopedLock& token, const uint8_t* deviceGuid,
                           uint32_t autoCloseBehavior, uint32_t accessKind, uint64_t accessMask,
                           kzerr::Status& status) override;
    // The record's writer is always the current process, whatever owner is given.
    void addSessionInformation(const ScopedLock& token, const uint8_t* deviceGuid,
                               int64_t ownerPid, uint64_t ownerStartTime, uint32_t sessionHandle,
                               uint32_t linkedSessionHandle, uint32_t coexistenceBehavior,
                               uint32_t autoCloseBehavior, uint32_t accessKind,
                               uint64_t accessMask, uint64_t auxiliaryValue, int32_t priority,
                               const uint8_t* auxiliaryGuid, const char* firstString,
                               const char* secondString, kzerr::Status& status) override;
    void addSessionInformation(const ScopedLock& token, const uint8_t* deviceGuid,
                               uint32_t sessionHandle, uint32_t linkedSessionHandle,
                               uint32_t autoCloseBehavior, uint32_t accessKind,
                               uint64_t accessMask, uint64_t auxiliaryValue, int32_t priority,
                               const uint8_t* auxiliaryGuid, const char* firstString,
                               const char* secondString, kzerr::Status& status) override;
    // Collects the masks of live records, duplicates included.
    void listAccessMasks(const ScopedLock& token, const uint8_t* deviceGuid,
                         std::vector<uint64_t>& masks, kzerr::Status& status) override;
    // Collects pointers into the table for live records without erasing dead ones.
    void listSessions(const ScopedLock& token, const uint8_t* deviceGuid,
                      std::vector<const uint8_t*>& records, kzerr::Status& status) override;
    // Resets the linked handle of this process's first record with that handle.
    void clearLinkedSession(const ScopedLock& token, uint32_t sessionHandle,
                            kzerr::Status& status) override;
    // Removes the first record matching handle, owner and this process as writer, then closes its
    // linked session locally.
    void removeSessionInformationOf(const ScopedLock& token, uint32_t sessionHandle,
                                    int64_t ownerPid, uint64_t ownerStartTime,
                                    kzerr::Status& status) override;
    void removeSessionInformation(const ScopedLock& token, uint32_t sessionHandle,
                                  kzerr::Status& status) override;

    // Drops the records judged stale; runs at construction and destruction.
    void purge(kzerr::Status& status);

private:
    // next steps by the record length, erase removes the record and keeps the offset, and stop
    // ends the walk.
    enum class Visit { next, erase, stop };
    // Calls visit for each record of the table in order (of the device when one is given),
    // erasing the records it asks for; the table is checked before every step.
    template <typename Visitor>
    void walk(const uint8_t* deviceGuid, Visitor visit, kzerr::Status& status);
    // True when the policy says the record's session is no longer alive.
    bool isDead(const uint8_t* record, kzerr::Status& status);
    // With apply false it only judges; with apply true it also asks each conflicting session to
    // close and rescans.
    bool applySessionPolicy(const SessionRequest& request, bool apply, kzerr::Status& status);
    // The request of the current process, with coexistence 0; false when it cannot be read.
    bool currentRequest(SessionRequest& request, kzerr::Status& status);
    // Releases the table lock while the close is requested, then retakes it.
    void closeConflictingSession(const uint8_t* record, kzerr::Status& status);

    // Listens for session closes and requests them.
    AutoCloseManagerInterface& autoClose_;
    // Source of the current process identity.
    ProcessCheckerInterface& checker_;
    SessionPolicy policy_;
    // Record storage; the token-taking methods rely on its lock being held by the caller.
    SessionInformationTable& table_;
};

}  // namespace kzslid
