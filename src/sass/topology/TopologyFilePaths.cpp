/*
 * Builds the file paths of a topology from its name. Every public method first runs splitName,
 * which refuses a null name, checks the name with requireSafeTopologyName and cuts it at its first
 * "/" into model and rest. The paths then join the base directory, "/topology/", the model and a
 * file name.
 */
#include "sass/topology/TopologyFilePaths.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/topology/TopologyBaseDirectory.h"
#include "sass/topology/TopologyName.h"
#include "sass/utility/ErrorCodes.h"

namespace sass {
namespace {

// The checked name split at its first "/".
struct NameParts {
    std::string model;
    std::string rest;
};

// For "m1/t2" the parts are model "m1" and rest "t2"; for "m1" both parts are "m1".
// requireSafeTopologyName allows at most one "/", so rest never holds another one.
NameParts splitName(const char* topologyName) {
    if (topologyName == nullptr) {
        kzerr::ErrorBuilder error(seas_constants::ERR_NULL_POINTER,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_NULL_POINTER"));
        error.data().addComment("Null Pointer - variable name: topologyName");
        error.raise();
    }
    const std::string name(topologyName);
    requireSafeTopologyName(name);
    const size_t slash = name.find('/');
    if (slash == std::string::npos) {
        return {name, name};
    }
    return {name.substr(0, slash), name.substr(slash + 1)};
}

}  // namespace

std::string TopologyFilePaths::topologyFilePath(const char* topologyName) {
    const NameParts parts = splitName(topologyName);
    return baseDirectory() + "/topology/" + parts.model + "/" + parts.rest + ".top";
}

std::string TopologyFilePaths::hardwareFilePath(const char* topologyName) {
    const NameParts parts = splitName(topologyName);
    // With base B and "m1/t2" this gives "B/topology/m1/m1.shw", the same file for every topology
    // of model m1.
    return baseDirectory() + "/topology/" + parts.model + "/" + parts.model + ".shw";
}

std::string TopologyFilePaths::modelDirectory(const char* topologyName) {
    return baseDirectory() + "/topology/" + splitName(topologyName).model;
}

std::string TopologyFilePaths::modelOf(const char* topologyName) {
    return splitName(topologyName).model;
}

std::string TopologyFilePaths::baseDirectory() {
    // The base directory comes from a process-wide object, queried through provider_.
    return processTopologyBaseDirectory().get(*provider_);
}

}  // namespace sass
