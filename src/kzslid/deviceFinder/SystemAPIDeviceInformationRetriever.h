#pragma once

#include <cstdint>

#include "kzslid/deviceFinder/DeviceInformationRetrieverInterface.h"

namespace kzslid {

// Looks the module up among the items of one expert of the system-configuration service,
// through a framework of its own made once per process.
class SystemAPIDeviceInformationRetriever : public DeviceInformationRetrieverInterface {
public:
    // A module that is not found, or not told apart from another, sets
    // errorCodeIfAliasNotFound (nothing when it is 0) with the code of the search in a comment.
    SystemAPIDeviceInformationRetriever(const char* expertName, int32_t errorCodeIfAliasNotFound)
        : expertName_(expertName), errorCodeIfAliasNotFound_(errorCodeIfAliasNotFound) {}

    DeviceInformation retrieve(const char* resourceName, kzerr::Status& status) override;

private:
    const char* expertName_;  // not owned
    int32_t errorCodeIfAliasNotFound_;
};

}  // namespace kzslid
