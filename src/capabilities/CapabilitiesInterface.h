#pragma once

#include "capabilities/DeviceCaps.h"
#include "capabilities/SignalCaps.h"
#include "capabilities/TimingCaps.h"
#include "capabilities/TopologyCaps.h"

namespace ascapsu {

// The immutable facts of one module model. Every result refers to a process-wide object that
// lives until the library is unloaded.
class CapabilitiesInterface {
public:
    virtual ~CapabilitiesInterface() = default;
    virtual const DeviceCaps& getDeviceCaps() const = 0;
    virtual const TimingCaps& getTimingCaps() const = 0;
    virtual const SignalCaps& getSignalCaps() const = 0;
    virtual const TopologyCapsMap& getTopologyCaps() const = 0;
};

}  // namespace ascapsu
