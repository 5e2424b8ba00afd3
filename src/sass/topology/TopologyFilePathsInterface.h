#pragma once

#include <string>

namespace sass {

// Finds the files of a topology name "<model>/<topology>".
class TopologyFilePathsInterface {
public:
    virtual ~TopologyFilePathsInterface() = default;

    // The topology file (.top) of the name.
    virtual std::string topologyFilePath(const char* topologyName) = 0;
    // The relay-name file (.shw) of the name's model, shared by all its topologies.
    virtual std::string hardwareFilePath(const char* topologyName) = 0;
};

}  // namespace sass
