#pragma once

#include "capabilities/CapabilitiesInterface.h"

namespace ascapsu {

// The getters shared by every model: each returns a function-local static of the model's own
// subclass, built once on the first call (thread-safe), so the model objects hold no data.
template <class Device, class Timing, class Signal, class Topologies>
class ModelCapabilities : public CapabilitiesInterface {
public:
    const DeviceCaps& getDeviceCaps() const override {
        static const Device caps;
        return caps;
    }
    const TimingCaps& getTimingCaps() const override {
        static const Timing caps;
        return caps;
    }
    const SignalCaps& getSignalCaps() const override {
        static const Signal caps;
        return caps;
    }
    const TopologyCapsMap& getTopologyCaps() const override {
        static const TopologyCapsMap map = Topologies::build();
        return map;
    }
};

}  // namespace ascapsu
