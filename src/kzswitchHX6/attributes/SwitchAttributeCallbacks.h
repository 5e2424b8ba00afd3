#pragma once

// The engine's read and write callbacks of the driver's own attributes. Each finds the driver
// session of vi again, under vi's (re-entrant) session lock, and forwards the value to or from
// its core session; a failure is recorded with the engine in the session's language and its
// code returned. They keep no state.

#include <string>

#include "miivi/IviEngine.h"
#include "miivi/iviwrapper/IviWrapperInterface.h"

namespace kzswitchhx6 {

// The ids that name a property of the whole module: the core library gets no channel for them,
// whichever channel the engine asked with.
bool isDeviceWideAttribute(ViAttr attributeId);

// The engine's physical name of a channel name, trimmed at both ends first.
std::string coerceAttributeChannelName(miivi::IviWrapperInterface& ivi, const char* channelName);

ViStatus readBooleanAttribute(ViSession vi, ViSession io, ViConstString channelName,
                              ViAttr attributeId, ViBoolean* value);
ViStatus writeBooleanAttribute(ViSession vi, ViSession io, ViConstString channelName,
                               ViAttr attributeId, ViBoolean value);
ViStatus readReal64Attribute(ViSession vi, ViSession io, ViConstString channelName,
                             ViAttr attributeId, ViReal64* value);
ViStatus writeReal64Attribute(ViSession vi, ViSession io, ViConstString channelName,
                              ViAttr attributeId, ViReal64 value);
ViStatus readInt32Attribute(ViSession vi, ViSession io, ViConstString channelName,
                            ViAttr attributeId, ViInt32* value);
ViStatus writeInt32Attribute(ViSession vi, ViSession io, ViConstString channelName,
                             ViAttr attributeId, ViInt32 value);
// Hands the value to the engine with Ivi_SetValInStringCallback; the cached value is not used.
ViStatus readStringAttribute(ViSession vi, ViSession io, ViConstString channelName,
                             ViAttr attributeId, ViConstString cacheValue);
ViStatus writeStringAttribute(ViSession vi, ViSession io, ViConstString channelName,
                              ViAttr attributeId, ViConstString value);

}  // namespace kzswitchhx6
