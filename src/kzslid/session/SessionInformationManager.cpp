/*
 * Applies session admission rules to a shared table of raw session records and keeps that table
 * tidy. Every query and change goes through walk, which rereads the table range before each step
 * and lets a visitor continue, erase the record or stop. Most visitors erase records whose session
 * the policy judges dead as they meet them. Admission runs a judging pass, then an applying pass
 * that asks conflicting sessions to close; it drops the table lock during each close and rescans
 * from the start afterwards. Errors travel in a Status: most methods return at once when it
 * already holds one, and cleanup steps use a separate ScopedStatus that is merged back, so they
 * still run.
 */
#include "kzslid/session/SessionInformationManager.h"

#include <cstring>
#include <set>

#include "errors/ErrorDetails.h"
#include "errors/ScopedStatus.h"

namespace kzslid {
namespace {

// Component name recorded in the error location built by reportReserved.
constexpr char kComponent[] = "kzswitchHX6";

// Reads a process identity from a raw record: a 64-bit pid, cast to signed, and a 64-bit start
// time, each at its own offset.
ProcessIdentity identityAt(const uint8_t* record, size_t pidOffset, size_t timeOffset) {
    return {static_cast<int64_t>(readUInt64(record + pidOffset)),
            readUInt64(record + timeOffset)};
}

// Owner fields hold the identity the caller gave to addSessionInformation.
ProcessIdentity ownerOf(const uint8_t* r) {
    return identityAt(r, record::kOwnerPid, record::kOwnerStartTime);
}

// Writer fields hold the process that appended the record; addSessionInformation always sets them
// to the current process.
ProcessIdentity writerOf(const uint8_t* r) {
    return identityAt(r, record::kWriterPid, record::kWriterStartTime);
}

// Both fields must match, so a reused pid with a different start time counts as a different
// process.
bool operator==(const ProcessIdentity& a, const ProcessIdentity& b) {
    return a.pid == b.pid && a.startTime == b.startTime;
}

// A null guid matches every record; otherwise all 16 device-guid bytes must be equal.
bool ofDevice(const uint8_t* r, const uint8_t* deviceGuid) {
    return deviceGuid == nullptr || std::memcmp(r + record::kDeviceGuid, deviceGuid, 16) == 0;
}

// Sets code as the status error with this file's location; translator data is begun only when
// setError returns true.
void reportReserved(kzerr::Status& status, int32_t code) {
    const kzerr::ErrorLocation location = {__FILE__, __LINE__, kComponent,
                                           "errorCodeIfResourceReserved"};
    if (status.setError(code, location)) {
        kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status);
    }
}

// Writes value at a byte position that may be unaligned, in host byte order.
void put(uint8_t* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }

}  // namespace

SessionInformationManager::SessionInformationManager(AutoCloseManagerInterface& autoClose,
                                                     ProcessCheckerInterface& checker,
                                                     SessionInformationTable& table)
    : autoClose_(autoClose), checker_(checker), policy_(checker), table_(table) {}

// Purges under its own status so that no failure escapes the destructor; purge takes the table
// lock itself.
SessionInformationManager::~SessionInformationManager() {
    kzerr::ScopedStatus own;
    purge(own);
}

template <typename Visitor>
void SessionInformationManager::walk(const uint8_t* deviceGuid, Visitor visit,
                                     kzerr::Status& status) {
    // Byte offset of the current record from the start of the table, kept across each fresh read
    // of the range.
    size_t offset = 0;
    while (!status.isError()) {
        // Checked afresh each step: an erase or a close may have moved or shrunk the table.
        const SessionInformationTable::Range range = table_.records(status);
        // The walk also ends when reading the range fails, or when the offset reaches the end, as
        // it does after the last record is erased or passed.
        if (status.isError() || range.first + offset >= range.end) {
            return;
        }
        uint8_t* r = range.first + offset;
        // Records of other devices are passed over without calling visit.
        const Visit next = ofDevice(r, deviceGuid) ? visit(r) : Visit::next;
        if (next == Visit::stop) {
            return;
        }
        // After an erase the offset stays where it is, so whatever record now lies at that offset
        // is visited next.
        if (next == Visit::erase) {
            table_.erase(r, status);
        } else {
            // Otherwise the offset steps by the record's own length field; for example, a 96-byte
            // record moves it from 0 to 96.
            offset += readUInt32(r + record::kLength);
        }
    }
}

bool SessionInformationManager::isDead(const uint8_t* record, kzerr::Status& status) {
    // Inverts the policy's liveness answer; the check may itself set status.
    return !policy_.isSessionAlive(SessionKey::fromRecord(record), status);
}

void SessionInformationManager::purge(kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    // purge receives no token, so it takes the lock itself and does nothing when locking fails.
    const ScopedLock locked(table_, status);
    if (!locked.locked()) {
        return;
    }
    // The same current identity is handed to the stale test for every record of every device.
    const ProcessIdentity current = checker_.currentProcessIdentity(status);
    walk(
        nullptr,
        [&](uint8_t* r) {
            return policy_.isStaleSession(SessionKey::fromRecord(r), current, status)
                       ? Visit::erase
                       : Visit::next;
        },
        status);
}

void SessionInformationManager::registerAutoCloseCallback(const ScopedLock&,
                                                          CloseCallback callback,
                                                          kzerr::Status& status) {
    // The token is not read; it only shows that the caller holds the table lock.
    autoClose_.registerCallback(callback, status);
}

bool SessionInformationManager::applySessionPolicy(const SessionRequest& request, bool apply,
                                                   kzerr::Status& status) {
    const ProcessIdentity current = checker_.currentProcessIdentity(status);
    if (status.isError()) {
        return false;
    }
    // A close that does not close would otherwise be requested for ever.
    std::set<SessionKey> closeRequested;
    // admitted turns false on the first conflict that cannot be removed, and rescan asks for a
    // fresh walk after a close, because the table may change while it is unlocked.
    bool admitted = true;
    bool rescan = true;
    while (rescan && admitted && !status.isError()) {
        rescan = false;
        walk(
            request.deviceGuid,
            [&](uint8_t* r) {
                // same means this process added the record for the requesting owner; such records
                // are never erased here as dead.
                const bool same = ownerOf(r) == request.owner && writerOf(r) == current;
                // Dead records of others are dropped as they are met, so they never count as
                // conflicts.
                if (!same && isDead(r, status)) {
                    return Visit::erase;
                }
                // A conflict needs conflicting access kinds and overlapping masks; for example,
                // masks 0x3 and 0x4 share no bit, so there is no conflict.
                bool conflict =
                    policy_.accessKindsConflict(readUInt32(r + record::kAccessKind),
                                                request.accessKind) &&
                    (readUInt64(r + record::kAccessMask) & request.accessMask) != 0;
                const uint32_t autoClose = readUInt32(r + record::kAutoClose);
                // A record of another owner or writer can be closed only with auto-close 2; a same
                // record can be closed with any nonzero auto-close.
                bool closable = autoClose == 2;
                if (same) {
                    // For same records, coexistence 1 on either side removes the conflict.
                    if (readUInt32(r + record::kCoexistence) == 1 || request.coexistence == 1) {
                        conflict = false;
                    }
                    closable = autoClose != 0;
                }
                if (!conflict) {
                    return Visit::next;
                }
                const auto priority = static_cast<int32_t>(readUInt32(r + record::kPriority));
                // A higher-priority holder or one that cannot be closed refuses the request; for
                // example, request 3 against record 5 is refused, while 5 against 5 goes on.
                if (request.priority < priority || !closable) {
                    admitted = false;
                    return Visit::stop;
                }
                // The judging pass closes nothing, so it keeps walking to test every remaining
                // conflict.
                if (!apply) {
                    return Visit::next;
                }
                if (!closeRequested.insert(SessionKey::fromRecord(r)).second) {
                    admitted = false;  // asked once already and still there
                    return Visit::stop;
                }
                // Each close stops the walk; the outer loop then restarts from the first record
                // with the table as it now stands.
                closeConflictingSession(r, status);
                rescan = true;
                return Visit::stop;
            },
            status);
    }
    return admitted && !status.isError();
}

void SessionInformationManager::closeConflictingSession(const uint8_t* record,
                                                        kzerr::Status& status) {
    // Key and auto-close value are read before unlocking, because the record may change or move
    // once the lock is released.
    const SessionKey key = SessionKey::fromRecord(record);
    const uint32_t autoClose = readUInt32(record + record::kAutoClose);
    // The closing code, here or in the owner process, takes the table lock.
    table_.unlock();
    autoClose_.requestClose(key, autoClose, status);
    kzerr::ScopedStatus own;
    // The lock is retaken under a separate status so that it is retaken even when the close
    // request failed; that status is then merged.
    table_.lock(own);
    status.merge(own);
}

bool SessionInformationManager::currentRequest(SessionRequest& request, kzerr::Status& status) {
    // Only owner and coexistence are filled; the other fields are kept as the caller set them.
    request.owner = checker_.currentProcessIdentity(status);
    request.coexistence = 0;
    return !status.isError();
}

bool SessionInformationManager::querySessionPolicy(
    const ScopedLock&, const uint8_t* deviceGuid, int64_t ownerPid, uint64_t ownerStartTime,
    uint32_t accessKind, uint64_t accessMask, int32_t priority, uint32_t coexistenceBehavior,
    kzerr::Status& status) {
    if (status.isError()) {
        return false;
    }
    // Field order is device, owner, access kind, mask, priority, coexistence.
    const SessionRequest request{deviceGuid, {ownerPid, ownerStartTime}, accessKind,
                                 accessMask, priority, coexistenceBehavior};
    // Judging pass only: tells whether the request would be admitted without closing anything,
    // though dead records it meets are still erased.
    return applySessionPolicy(request, false, status);
}

bool SessionInformationManager::querySessionPolicy(const ScopedLock& token,
                                                   const uint8_t* deviceGuid,
                                                   uint32_t accessKind, uint64_t accessMask,
                                                   int32_t priority, kzerr::Status& status) {
    // The owner stays empty until currentRequest fills it.
    SessionRequest request{deviceGuid, {}, accessKind, accessMask, priority};
    if (status.isError() || !currentRequest(request, status)) {
        return false;
    }
    // Hands the filled request to the request-taking overload brought in from the interface.
    return querySessionPolicy(token, request, status);
}

void SessionInformationManager::checkSessionPolicy(
    const ScopedLock&, const uint8_t* deviceGuid, int64_t ownerPid, uint64_t ownerStartTime,
    int32_t errorCodeIfResourceReserved, uint32_t accessKind, uint64_t accessMask,
    int32_t priority, uint32_t coexistenceBehavior, kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    const SessionRequest request{deviceGuid, {ownerPid, ownerStartTime}, accessKind,
                                 accessMask, priority, coexistenceBehavior};
    // The judging pass must succeed first, so closing starts only once every conflict it found
    // could be closed.
    const bool admitted = applySessionPolicy(request, false, status) &&
                          applySessionPolicy(request, true, status);
    // A zero code leaves a refusal unreported: nothing is returned and status stays clear.
    if (!admitted && !status.isError() && errorCodeIfResourceReserved != 0) {
        reportReserved(status, errorCodeIfResourceReserved);
    }
}

void SessionInformationManager::checkSessionPolicy(const ScopedLock& token,
                                                   const uint8_t* deviceGuid,
                                                   int32_t errorCodeIfResourceReserved,
                                                   uint32_t accessKind, uint64_t accessMask,
                                                   int32_t priority, kzerr::Status& status) {
    SessionRequest request{deviceGuid, {}, accessKind, accessMask, priority};
    if (status.isError() || !currentRequest(request, status)) {
        return;
    }
    checkSessionPolicy(token, request, errorCodeIfResourceReserved, status);
}

void SessionInformationManager::checkSessionPolicy(const ScopedLock& token,
                                                   const uint8_t* deviceGuid,
                                                   int32_t errorCodeIfResourceReserved,
                                                   kzerr::Status& status) {
    // Defaults are access kind 2, every mask bit set so that any nonzero mask overlaps, and
    // priority 0.
    checkSessionPolicy(token, deviceGuid, errorCodeIfResourceReserved, 2, ~uint64_t{0}, 0,
                       status);
}

bool SessionInformationManager::isDeviceInUse(const ScopedLock&, const uint8_t* deviceGuid,
                                              kzerr::Status& status) {
    bool found = false;
    if (status.isError()) {
        return false;
    }
    walk(
        deviceGuid,
        [&](uint8_t* r) {
            // Dead records are erased until the first live one, which answers yes and stops the
            // walk; with a null guid a record of any device counts.
            if (isDead(r, status)) {
                return Visit::erase;
            }
            found = true;
            return Visit::stop;
        },
        status);
    return found && !status.isError();
}

bool SessionInformationManager::isDeviceInUseWith(const ScopedLock&, const uint8_t* deviceGuid,
                                                  uint32_t autoCloseBehavior,
                                                  uint32_t accessKind, uint64_t accessMask,
                                                  kzerr::Status& status) {
    bool found = false;
    if (status.isError()) {
        return false;
    }
    walk(
        deviceGuid,
        [&](uint8_t* r) {
            if (isDead(r, status)) {
                return Visit::erase;
            }
            // All three must hold: an equal auto-close value, an equal access kind, and at least
            // one shared mask bit.
            found = readUInt32(r + record::kAutoClose) == autoCloseBehavior &&
                    readUInt32(r + record::kAccessKind) == accessKind &&
                    (readUInt64(r + record::kAccessMask) & accessMask) != 0;
            return found ? Visit::stop : Visit::next;
        },
        status);
    return found && !status.isError();
}

void SessionInformationManager::addSessionInformation(
    const ScopedLock&, const uint8_t* deviceGuid, int64_t ownerPid, uint64_t ownerStartTime,
    uint32_t sessionHandle, uint32_t linkedSessionHandle, uint32_t coexistenceBehavior,
    uint32_t autoCloseBehavior, uint32_t accessKind, uint64_t accessMask, uint64_t auxiliaryValue,
    int32_t priority, const uint8_t* auxiliaryGuid, const char* firstString,
    const char* secondString, kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    SessionRecordFields fields;
    // With a null guid the guid field keeps whatever value SessionRecordFields starts with.
    if (deviceGuid != nullptr) {
        std::memcpy(fields.deviceGuid, deviceGuid, sizeof fields.deviceGuid);
    }
    fields.sessionHandle = sessionHandle;
    fields.owner = {ownerPid, ownerStartTime};
    // The writer is always the calling process, which later clearing and removal require to match.
    fields.writer = checker_.currentProcessIdentity(status);
    if (status.isError()) {
        return;
    }
    fields.linkedSession = linkedSessionHandle;
    fields.coexistence = coexistenceBehavior;
    fields.autoClose = autoCloseBehavior;
    fields.accessKind = accessKind;
    fields.accessMask = accessMask;
    fields.auxiliaryValue = auxiliaryValue;
    fields.priority = priority;
    if (auxiliaryGuid != nullptr) {
        std::memcpy(fields.auxiliaryGuid, auxiliaryGuid, sizeof fields.auxiliaryGuid);
    }
    // A null first string is stored as empty; the second is passed as given.
    fields.resourceName = firstString != nullptr ? firstString : "";
    fields.second = secondString;
    const std::vector<uint8_t> built = buildSessionRecord(fields);
    const SessionKey key = SessionKey::fromRecord(built.data());
    // Auto-close 2 records get a listener before the record is appended; if the append fails, the
    // listener is stopped under a separate status, so the append error is the one reported.
    const bool listens = fields.autoClose == 2;
    if (listens) {
        autoClose_.startListening(key, status);
        if (status.isError()) {
            return;
        }
    }
    table_.append(built.data(), status);
    if (status.isError() && listens) {
        kzerr::ScopedStatus own;
        autoClose_.stopListening(key, own);
    }
}

void SessionInformationManager::addSessionInformation(
    const ScopedLock& token, const uint8_t* deviceGuid, uint32_t sessionHandle,
    uint32_t linkedSessionHandle, uint32_t autoCloseBehavior, uint32_t accessKind,
    uint64_t accessMask, uint64_t auxiliaryValue, int32_t priority, const uint8_t* auxiliaryGuid,
    const char* firstString, const char* secondString, kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    // If this fails the status carries the error, and the full overload returns at once.
    const ProcessIdentity current = checker_.currentProcessIdentity(status);
    // The current process becomes owner as well as writer, with coexistence 0.
    addSessionInformation(token, deviceGuid, current.pid, current.startTime, sessionHandle,
                          linkedSessionHandle, 0, autoCloseBehavior, accessKind, accessMask,
                          auxiliaryValue, priority, auxiliaryGuid, firstString, secondString,
                          status);
}

void SessionInformationManager::listAccessMasks(const ScopedLock&, const uint8_t* deviceGuid,
                                                std::vector<uint64_t>& masks,
                                                kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    // The vector is cleared before the walk, so after a mid-walk error it holds only the masks
    // gathered so far; duplicate masks are kept.
    masks.clear();
    walk(
        deviceGuid,
        [&](uint8_t* r) {
            if (isDead(r, status)) {
                return Visit::erase;
            }
            masks.push_back(readUInt64(r + record::kAccessMask));
            return Visit::next;
        },
        status);
}

void SessionInformationManager::listSessions(const ScopedLock&, const uint8_t* deviceGuid,
                                             std::vector<const uint8_t*>& records,
                                             kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    records.clear();
    // This walk never erases: dead records are only left out, and the pointers point into the
    // table itself, not into copies.
    walk(
        deviceGuid,
        [&](uint8_t* r) {
            if (!isDead(r, status)) {
                records.push_back(r);
            }
            return Visit::next;
        },
        status);
}

void SessionInformationManager::clearLinkedSession(const ScopedLock&, uint32_t sessionHandle,
                                                   kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    const ProcessIdentity current = checker_.currentProcessIdentity(status);
    walk(
        nullptr,
        [&](uint8_t* r) {
            // The handle is compared through a 64-bit read, and only the first record written by
            // this process with that handle is changed.
            if (readUInt64(r + record::kSessionHandle) != sessionHandle ||
                !(writerOf(r) == current)) {
                return Visit::next;
            }
            // Only the four bytes of the linked field change, and only those are committed.
            put(r + record::kLinkedSession, record::kNoLinkedSession);
            table_.commit(r + record::kLinkedSession, sizeof(uint32_t), status);
            return Visit::stop;
        },
        status);
}

void SessionInformationManager::removeSessionInformationOf(const ScopedLock&,
                                                           uint32_t sessionHandle,
                                                           int64_t ownerPid,
                                                           uint64_t ownerStartTime,
                                                           kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    const ProcessIdentity owner{ownerPid, ownerStartTime};
    const ProcessIdentity current = checker_.currentProcessIdentity(status);
    uint32_t linked = record::kNoLinkedSession;
    bool removed = false;
    walk(
        nullptr,
        [&](uint8_t* r) {
            // A record must match handle, owner and writer; the first such record is removed and
            // the walk stops.
            if (readUInt64(r + record::kSessionHandle) != sessionHandle ||
                !(ownerOf(r) == owner) || !(writerOf(r) == current)) {
                return Visit::next;
            }
            // Listening is started only for auto-close 2 records, so only those are stopped here.
            if (readUInt32(r + record::kAutoClose) == 2) {
                autoClose_.stopListening(SessionKey::fromRecord(r), status);
            }
            // The linked handle is read before the erase, since the record is gone afterwards.
            linked = static_cast<uint32_t>(readUInt64(r + record::kLinkedSession));
            // The erase runs under its own status, so it happens even if stopping the listener
            // failed.
            kzerr::ScopedStatus own;
            table_.erase(r, own);
            status.merge(own);
            removed = true;
            return Visit::stop;
        },
        status);
    // The linked session is closed locally only after a successful removal, with the table
    // unlocked and relocked as in closeConflictingSession; only the first key word is set.
    if (removed && !status.isError() && linked != record::kNoLinkedSession) {
        SessionKey key;
        key.words[0] = linked;
        table_.unlock();
        autoClose_.closeLocally(key);
        kzerr::ScopedStatus own;
        table_.lock(own);
        status.merge(own);
    }
}

void SessionInformationManager::removeSessionInformation(const ScopedLock& token,
                                                         uint32_t sessionHandle,
                                                         kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    const ProcessIdentity current = checker_.currentProcessIdentity(status);
    // Uses the current process as owner; the overload taking an identity comes from the interface.
    removeSessionInformationOf(token, sessionHandle, current, status);
}

}  // namespace kzslid
