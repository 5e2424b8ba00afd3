#pragma once

#include <cstddef>
#include <cstdint>

#include "kzhx6/sessionless/SessionlessContext.h"

namespace kzhx6 {

// A string attribute of the module at the interface path, routed by id: the model string and
// the model's feature and topology texts need no switch state; the current topology name reads
// "" from a module never reset; the switch core's texts need the switch state; any other id
// goes through a context and its attribute registry. The text leaves through
// sass::copyStringToBuffer. The module is closed again on every path.
void sessionlessGetAttributeString(const char* interfacePath, const char* channelName,
                                   uint32_t attributeId, size_t bufferSize,
                                   size_t* bufferSizeNeeded, char* buffer);

// Reads an attribute through a registry holding the switch and instrument attributes that a
// session of this module would hold (infinite relay drive not allowed). Channel names are those
// of the topology, matched ignoring case; null or blank selects no channel. A null value:
// KZHX6_ERR_NULL_POINTER; unknown id and channel: 0xBFFA0012; another type: 0xBFFA0015.
// T: std::string, uint32_t, int32_t, double, bool.
template <typename T>
void sessionlessGetAttribute(SessionlessContext& context, const char* channelName,
                             uint32_t attributeId, T* value);

}  // namespace kzhx6
