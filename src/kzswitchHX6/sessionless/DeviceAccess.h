#pragma once

// How the operations without an engine session reach a module: by its resource name through
// the system configuration, then through the core library's sessionless functions.

#include <string>

#include "kzswitchHX6/kzhx6binding/Kzhx6SessionlessWrapper.h"
#include "sass/systemAPIHelper/SystemAPIHelper.h"

namespace kzswitchhx6 {

// The module registered under one resource name, for the life of the object. Throws for a
// name with a byte of 0x80 or above (-52002), no module (0xBFFA4002) or several (0xBFFA9175),
// and for an item without an interface path, a simulated module (0xBFFA4002 naming it).
class SessionlessDevice {
public:
    explicit SessionlessDevice(const char* resourceName);
    SessionlessDevice(const SessionlessDevice&) = delete;
    SessionlessDevice& operator=(const SessionlessDevice&) = delete;

    Kzhx6SessionlessWrapperInterface& binding() { return binding_; }
    sass::SystemAPIHelperInterface& lookup() { return lookup_; }

private:
    std::string resourceName_;
    sass::SystemAPIHelper lookup_;
    Kzhx6SessionlessWrapper binding_;
};

// A module whose switch state holds no topology is reset to its configured one before use.
// Serialised machine-wide under the session table's lock, so that threads and processes
// reaching the same such module reset it once; call it holding no engine session lock.
void checkConfiguredTopology(Kzhx6SessionlessWrapperInterface& binding,
                             sass::SystemAPIHelperInterface& lookup);

// Resets the module to the topology ("" or "Configured Topology" in any case: the configured
// one), serialised with the check above.
void resetToTopology(Kzhx6SessionlessWrapperInterface& binding,
                     sass::SystemAPIHelperInterface& lookup, const char* topology);

}  // namespace kzswitchhx6
