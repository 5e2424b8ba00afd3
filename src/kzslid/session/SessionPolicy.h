#pragma once

#include <cstdint>

#include "errors/Status.h"
#include "kzslid/autoclose/AutoCloseChannel.h"
#include "kzslid/ipc/ProcessCheckerInterface.h"

namespace kzslid {

// Judges recorded sessions, named by their keys, for the coexistence policy.
class SessionPolicyInterface {
public:
    virtual ~SessionPolicyInterface() = default;
    // Owner and writer both alive.
    virtual bool isSessionAlive(const SessionKey& key, kzerr::Status& status) = 0;
    // Not alive, or written by the current process.
    virtual bool isStaleSession(const SessionKey& key, kzerr::Status& status) = 0;
    // Kind 2 conflicts with every kind, any other kind only with an equal one.
    virtual bool accessKindsConflict(uint32_t a, uint32_t b) = 0;
};

class SessionPolicy : public SessionPolicyInterface {
public:
    explicit SessionPolicy(ProcessCheckerInterface& checker) : checker_(checker) {}

    bool isSessionAlive(const SessionKey& key, kzerr::Status& status) override;
    bool isStaleSession(const SessionKey& key, kzerr::Status& status) override;
    // The same with the current process read once by a walk over many records.
    bool isStaleSession(const SessionKey& key, const ProcessIdentity& current,
                        kzerr::Status& status);
    bool accessKindsConflict(uint32_t a, uint32_t b) override {
        return a == b || a == 2 || b == 2;
    }

private:
    ProcessCheckerInterface& checker_;
};

}  // namespace kzslid
