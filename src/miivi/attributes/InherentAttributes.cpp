/*
 * Binds each handle of the inherent-attribute record to its engine attribute id on one wrapper.
 */
#include "miivi/attributes/InherentAttributes.h"

namespace miivi {

// Each handle keeps the address of wrapper, so the wrapper must outlive this record and any copy
// of its handles. The members are built in the header's declaration order, whatever order this
// list shows.
InherentAttributes::InherentAttributes(IviWrapper& wrapper)
    : channelCount(IVI_ATTR_CHANNEL_COUNT, wrapper),
      primaryError(IVI_ATTR_PRIMARY_ERROR, wrapper),
      secondaryError(IVI_ATTR_SECONDARY_ERROR, wrapper),
      classSpecMajorVersion(IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION, wrapper),
      classSpecMinorVersion(IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION, wrapper),
      supportedInstrumentModels(IVI_ATTR_SUPPORTED_INSTRUMENT_MODELS, wrapper),
      instrumentManufacturer(IVI_ATTR_INSTRUMENT_MANUFACTURER, wrapper),
      instrumentModel(IVI_ATTR_INSTRUMENT_MODEL, wrapper),
      driverSetup(IVI_ATTR_DRIVER_SETUP, wrapper),
      errorElaboration(IVI_ATTR_ERROR_ELABORATION, wrapper),
      groupCapabilities(IVI_ATTR_GROUP_CAPABILITIES, wrapper),
      ioResourceDescriptor(IVI_ATTR_IO_RESOURCE_DESCRIPTOR, wrapper),
      specificDriverRevision(IVI_ATTR_SPECIFIC_DRIVER_REVISION, wrapper),
      specificDriverVendor(IVI_ATTR_SPECIFIC_DRIVER_VENDOR, wrapper),
      specificDriverDescription(IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION, wrapper),
      simulate(IVI_ATTR_SIMULATE, wrapper) {}

}  // namespace miivi
