#pragma once

#include "atut/RecursiveMutex.h"
#include "kzRegiTools/Version.h"
#include "kzvold/tStatus.h"

namespace kzregitools {

// What a registration knows of an object's version: none, or the version it implements and
// the oldest version it can still serve.
struct RegisteredVersions {
    bool versioned = false;
    Version version;
    Version oldestCompatible;
};

// The registry's record of one named object. Its lock is offered to users that must hold the
// object across several calls; the registry itself never takes it.
class Registration {
public:
    // A failed creation of the lock is recorded in the status (-52003).
    Registration(const RegisteredVersions& versions, nKZVOLDS100::tStatus& status);
    virtual ~Registration() = default;

    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    virtual bool isVersioned() const { return versioned_; }
    virtual Version getVersion() const { return version_; }
    virtual Version getOldestCompatibleVersion() const { return oldestCompatible_; }

    // Whether the requested version (the null version when none was asked for) may be served:
    // -240023, -240022, -240000, the warning +240000 for a version newer than the object's, or
    // nothing.
    virtual void checkVersion(const Version& requested, nKZVOLDS100::tStatus& status) const;

    atut::RecursiveMutex& lock() { return lock_; }

private:
    bool versioned_;
    Version version_;
    Version oldestCompatible_;
    atut::RecursiveMutex lock_;
};

// A registration of an object of type T, which it never owns.
template <class T>
class RegistrationWrapper : public Registration {
public:
    RegistrationWrapper(T* object, const RegisteredVersions& versions, nKZVOLDS100::tStatus& status)
        : Registration(versions, status), object_(object) {}

    T* object() const { return object_; }

private:
    T* object_;
};

}  // namespace kzregitools
