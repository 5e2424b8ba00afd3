#pragma once

// The expert's caches of one diagnostic and one firmware device per item, keyed by the item's
// device token (compared as text) and kept for the life of the expert.

#include "atut/FactoryInterface.h"
#include "atut/Multiton.h"

namespace kzjsonconfig_sae {

class DiagnosticDeviceInterface;
class FirmwareDeviceInterface;

using DiagnosticDeviceFactoryInterface =
    atut::FactoryInterface<const char*, DiagnosticDeviceInterface>;
using FirmwareDeviceFactoryInterface =
    atut::FactoryInterface<const char*, FirmwareDeviceInterface>;

using DiagnosticDeviceCache = atut::Multiton<DiagnosticDeviceFactoryInterface>;
using FirmwareDeviceCache = atut::Multiton<FirmwareDeviceFactoryInterface>;

}  // namespace kzjsonconfig_sae
