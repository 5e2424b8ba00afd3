#pragma once

#include <string>

#include "kzsysq/SysqWrapper.h"
#include "sass/topology/TopologyFilePathsInterface.h"

namespace sass {

// Topology files lie below "<datarootdir>/kz-switch/topology/<model>/": "<rest>.top" for the
// name "<model>/<rest>" and "<model>.shw" for all topologies of the model. A name without "/"
// is both model and rest. Every name is checked by requireSafeTopologyName first; a null name
// is refused with seas_constants::ERR_NULL_POINTER.
class TopologyFilePaths : public TopologyFilePathsInterface {
public:
    // provider: not owned; must outlive this object.
    explicit TopologyFilePaths(kzsysq::SysqWrapper* provider) : provider_(provider) {}

    std::string topologyFilePath(const char* topologyName) override;
    std::string hardwareFilePath(const char* topologyName) override;

    // ".../topology/<model>", the folder of both files.
    std::string modelDirectory(const char* topologyName);
    // The text before the first "/", or the whole name.
    static std::string modelOf(const char* topologyName);
    // "<datarootdir>/kz-switch", computed once per process.
    std::string baseDirectory();

private:
    kzsysq::SysqWrapper* provider_;
};

}  // namespace sass
