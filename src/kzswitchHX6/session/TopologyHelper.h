#pragma once

#include <string>

#include "kzswitchHX6/kzhx6binding/Kzhx6SessionlessWrapperInterface.h"
#include "sass/systemAPIHelper/SystemAPIHelperInterface.h"

namespace kzswitchhx6 {

// The two topologies of one module before it is opened: the one its switch state holds now and
// the one the caller asks for, which may stand for the configured one.
class TopologyHelper {
public:
    // A null request throws the standard library's logic error, like any null string.
    TopologyHelper(const char* requestedTopology, Kzhx6SessionlessWrapperInterface* sessionless,
                   sass::SystemAPIHelperInterface* lookup)
        : requested_(requestedTopology), sessionless_(sessionless), lookup_(lookup) {}
    TopologyHelper(const TopologyHelper&) = delete;
    TopologyHelper& operator=(const TopologyHelper&) = delete;
    virtual ~TopologyHelper() = default;

    // Empty for a module that was never reset.
    virtual std::string getCurrentTopology();
    virtual std::string getConfiguredTopology();
    // The configured topology for an empty request or "Configured Topology" in any letter
    // case; otherwise the request itself, unchecked (the core library checks it when used).
    virtual std::string resolveTopology();

private:
    std::string requested_;
    Kzhx6SessionlessWrapperInterface* sessionless_;
    sass::SystemAPIHelperInterface* lookup_;
};

// Throws unless the two names are equal without regard to case: changing a module's topology
// needs a reset.
void checkTopologyUnchanged(const std::string& requested, const std::string& current);

// The model number that every topology name of a module begins with; throws for a text too
// short to hold one.
std::string topologyModel(const char* topology);

}  // namespace kzswitchhx6
