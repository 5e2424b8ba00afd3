#pragma once

#include "errors/Status.h"
#include "kzslid/deviceFinder/DeviceInformation.h"

namespace kzslid {

class DeviceInformationRetrieverInterface {
public:
    virtual ~DeviceInformationRetrieverInterface() = default;

    // The identity of the module configured under resourceName (not null); the zero record
    // when status is an error on entry or the module is not found.
    virtual DeviceInformation retrieve(const char* resourceName, kzerr::Status& status) = 0;
};

class CompositeDeviceInformationRetriever;

}  // namespace kzslid
