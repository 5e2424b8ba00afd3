#pragma once

#include <string>

#include "miivi/attributes/AttributeBase.h"

namespace miivi {

// Handles on the engine's inherent attributes that the driver reaches. The engine owns these
// attributes: building or destroying the record makes no engine call.
class InherentAttributes {
public:
    explicit InherentAttributes(IviWrapper& wrapper);
    virtual ~InherentAttributes() = default;

    AttributeBase<int> channelCount;
    AttributeBase<int> primaryError;
    AttributeBase<int> secondaryError;
    AttributeBase<int> classSpecMajorVersion;
    AttributeBase<int> classSpecMinorVersion;

    AttributeBase<std::string> supportedInstrumentModels;
    AttributeBase<std::string> instrumentManufacturer;
    AttributeBase<std::string> instrumentModel;
    AttributeBase<std::string> driverSetup;
    AttributeBase<std::string> errorElaboration;
    AttributeBase<std::string> groupCapabilities;
    AttributeBase<std::string> ioResourceDescriptor;
    AttributeBase<std::string> specificDriverRevision;
    AttributeBase<std::string> specificDriverVendor;
    AttributeBase<std::string> specificDriverDescription;

    AttributeBase<unsigned short> simulate;
};

}  // namespace miivi
