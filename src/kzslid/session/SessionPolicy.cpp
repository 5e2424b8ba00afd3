/*
 * Judges a recorded session by the two process identities its key holds in words 1–2 and 3–4. The
 * session is alive when both processes still run, and stale when it is not alive or when words 3–4
 * are the current process.
 */
#include "kzslid/session/SessionPolicy.h"

namespace kzslid {

bool SessionPolicy::isSessionAlive(const SessionKey& key, kzerr::Status& status) {
    // The && stops at a dead first process, so the second is then not looked up.
    return checker_.isSameProcessAlive(static_cast<int64_t>(key.words[1]), key.words[2],
                                       status) &&
           checker_.isSameProcessAlive(static_cast<int64_t>(key.words[3]), key.words[4], status);
}

bool SessionPolicy::isStaleSession(const SessionKey& key, kzerr::Status& status) {
    const ProcessIdentity current = checker_.currentProcessIdentity(status);
    if (status.isError()) {
        return false;
    }
    return isStaleSession(key, current, status);
}

bool SessionPolicy::isStaleSession(const SessionKey& key, const ProcessIdentity& current,
                                   kzerr::Status& status) {
    // The own process's records first: that needs no read of /proc.
    const bool ownRecord = static_cast<int64_t>(key.words[3]) == current.pid &&
                           key.words[4] == current.startTime;
    return ownRecord || !isSessionAlive(key, status);
}

}  // namespace kzslid
