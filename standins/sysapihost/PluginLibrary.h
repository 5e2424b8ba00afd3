#pragma once

#include <stdexcept>
#include <string>

#include "sysapihost/ComRef.h"
#include "sysapix/ExpertInterfaces.h"

namespace sysapihost {

// The plug-in could not be loaded, lacks its export, or refused to make an expert.
struct PluginFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An expert plug-in loaded as the service loads it, for the life of the object.
class PluginLibrary {
public:
    // Throws PluginFailure with the loader's text.
    explicit PluginLibrary(const std::string& path);
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;
    ~PluginLibrary();

    // The export itself, for tests of its own answers.
    HRESULT createExpert(void** expert) const { return create_(expert); }
    // A new expert as its primary interface; throws PluginFailure when the export fails.
    ComRef<IpqSysExpert2> createExpert() const;

private:
    void* handle_;
    decltype(&createKzswitchSystemAPIExpert) create_;
};

}  // namespace sysapihost
