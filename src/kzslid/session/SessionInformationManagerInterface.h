#pragma once

#include <cstdint>
#include <vector>

#include "errors/Status.h"
#include "kzslid/autoclose/AutoCloseChannel.h"
#include "kzslid/ipc/ProcessIdentity.h"
#include "kzslid/shared/Lockable.h"
#include "kzslid/shared/SessionInformationRecord.h"

namespace kzslid {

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
// owners allowed it, and records and removes sessions. Its lock is the table's. Every operation
// after isLocked takes the scoped lock through which the caller holds that lock, as proof; none
// locks itself. A device is named by the 16 bytes of its GUID as records store them; a null
// auxiliary GUID stores the nil GUID. The forms without an owner take the current process, with
// coexistence 0. Every operation does nothing when the status holds an error, and the boolean
// ones then answer false.
class SessionInformationManagerInterface : public LockableInterface {
public:
    virtual void registerAutoCloseCallback(const ScopedLock& token, CloseCallback callback,
                                           kzerr::Status& status) = 0;

    // The policy without closing anything: true when the session would be admitted.
    virtual bool querySessionPolicy(const ScopedLock& token, const uint8_t* deviceGuid,
                                    int64_t ownerPid, uint64_t ownerStartTime,
                                    uint32_t accessKind, uint64_t accessMask, int32_t priority,
                                    uint32_t coexistenceBehavior, kzerr::Status& status) = 0;
    virtual bool querySessionPolicy(const ScopedLock& token, const uint8_t* deviceGuid,
                                    uint32_t accessKind, uint64_t accessMask, int32_t priority,
                                    kzerr::Status& status) = 0;

    // Admits the session, closing older ones as allowed, or refuses it with
    // errorCodeIfResourceReserved (nothing when that is 0). Without access arguments: kind 2,
    // every mask bit, priority 0.
    virtual void checkSessionPolicy(const ScopedLock& token, const uint8_t* deviceGuid,
                                    int32_t errorCodeIfResourceReserved,
                                    kzerr::Status& status) = 0;
    virtual void checkSessionPolicy(const ScopedLock& token, const uint8_t* deviceGuid,
                                    int64_t ownerPid, uint64_t ownerStartTime,
                                    int32_t errorCodeIfResourceReserved, uint32_t accessKind,
                                    uint64_t accessMask, int32_t priority,
                                    uint32_t coexistenceBehavior, kzerr::Status& status) = 0;
    virtual void checkSessionPolicy(const ScopedLock& token, const uint8_t* deviceGuid,
                                    int32_t errorCodeIfResourceReserved, uint32_t accessKind,
                                    uint64_t accessMask, int32_t priority,
                                    kzerr::Status& status) = 0;

    virtual bool isDeviceInUse(const ScopedLock& token, const uint8_t* deviceGuid,
                               kzerr::Status& status) = 0;
    virtual bool isDeviceInUseWith(const ScopedLock& token, const uint8_t* deviceGuid,
                                   uint32_t autoCloseBehavior, uint32_t accessKind,
                                   uint64_t accessMask, kzerr::Status& status) = 0;

    // The writer is the current process. A null second string is stored as an empty one.
    virtual void addSessionInformation(
        const ScopedLock& token, const uint8_t* deviceGuid, int64_t ownerPid,
        uint64_t ownerStartTime, uint32_t sessionHandle, uint32_t linkedSessionHandle,
        uint32_t coexistenceBehavior, uint32_t autoCloseBehavior, uint32_t accessKind,
        uint64_t accessMask, uint64_t auxiliaryValue, int32_t priority,
        const uint8_t* auxiliaryGuid, const char* firstString, const char* secondString,
        kzerr::Status& status) = 0;
    virtual void addSessionInformation(const ScopedLock& token, const uint8_t* deviceGuid,
                                       uint32_t sessionHandle, uint32_t linkedSessionHandle,
                                       uint32_t autoCloseBehavior, uint32_t accessKind,
                                       uint64_t accessMask, uint64_t auxiliaryValue,
                                       int32_t priority, const uint8_t* auxiliaryGuid,
                                       const char* firstString, const char* secondString,
                                       kzerr::Status& status) = 0;

    virtual void listAccessMasks(const ScopedLock& token, const uint8_t* deviceGuid,
                                 std::vector<uint64_t>& masks, kzerr::Status& status) = 0;
    // Pointers into the mapped table, valid while the lock is held.
    virtual void listSessions(const ScopedLock& token, const uint8_t* deviceGuid,
                              std::vector<const uint8_t*>& records, kzerr::Status& status) = 0;
    // In the current process's record of the handle.
    virtual void clearLinkedSession(const ScopedLock& token, uint32_t sessionHandle,
                                    kzerr::Status& status) = 0;
    virtual void removeSessionInformationOf(const ScopedLock& token, uint32_t sessionHandle,
                                            int64_t ownerPid, uint64_t ownerStartTime,
                                            kzerr::Status& status) = 0;
    virtual void removeSessionInformation(const ScopedLock& token, uint32_t sessionHandle,
                                          kzerr::Status& status) = 0;

    // The same operations with their arguments gathered.
    bool querySessionPolicy(const ScopedLock& token, const SessionRequest& request,
                            kzerr::Status& status) {
        return querySessionPolicy(token, request.deviceGuid, request.owner.pid,
                                  request.owner.startTime, request.accessKind,
                                  request.accessMask, request.priority, request.coexistence,
                                  status);
    }
    void checkSessionPolicy(const ScopedLock& token, const SessionRequest& request,
                            int32_t errorCodeIfResourceReserved, kzerr::Status& status) {
        checkSessionPolicy(token, request.deviceGuid, request.owner.pid, request.owner.startTime,
                           errorCodeIfResourceReserved, request.accessKind, request.accessMask,
                           request.priority, request.coexistence, status);
    }
    // The writer given in the fields is ignored.
    void addSessionInformation(const ScopedLock& token, const SessionRecordFields& fields,
                               kzerr::Status& status) {
        addSessionInformation(token, fields.deviceGuid, fields.owner.pid, fields.owner.startTime,
                              fields.sessionHandle, fields.linkedSession, fields.coexistence,
                              fields.autoClose, fields.accessKind, fields.accessMask,
                              fields.auxiliaryValue, fields.priority, fields.auxiliaryGuid,
                              fields.resourceName, fields.second, status);
    }
    void removeSessionInformationOf(const ScopedLock& token, uint32_t sessionHandle,
                                    const ProcessIdentity& owner, kzerr::Status& status) {
        removeSessionInformationOf(token, sessionHandle, owner.pid, owner.startTime, status);
    }
};

}  // namespace kzslid
