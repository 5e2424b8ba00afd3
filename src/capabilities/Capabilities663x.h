/*
 * Declares the three pulse-driven models, each with a single one-wire topology, so index 0 is
 * always the default. Their inline timing differs from the other families only in its first two
 * values.
 */
#pragma once

#include <cstdint>

#include "capabilities/ModelCapabilities.h"

// The pulse-driven models 6630, 6631 and 6632. Their product IDs are not in model order.
namespace ascapsu {

class DeviceCaps6630 : public DeviceCaps {
public:
    DeviceCaps6630();
};
class DeviceCaps6631 : public DeviceCaps {
public:
    DeviceCaps6631();
};
class DeviceCaps6632 : public DeviceCaps {
public:
    DeviceCaps6632();
};

class TimingCaps6630 : public TimingCaps {
public:
    // The settling time is 5000 microseconds, against 3000 for the multiplexer and matrix models,
    // and the second timing is 6000 rather than 5000.
    TimingCaps6630() : TimingCaps(5000, 6000, 16, 362) {}
};
class TimingCaps6631 : public TimingCaps {
public:
    TimingCaps6631() : TimingCaps(5000, 6000, 16, 362) {}
};
class TimingCaps6632 : public TimingCaps {
public:
    TimingCaps6632() : TimingCaps(5000, 6000, 16, 362) {}
};

class SignalCaps6630 : public SignalCaps {
public:
    SignalCaps6630();
};
class SignalCaps6631 : public SignalCaps {
public:
    SignalCaps6631();
};
class SignalCaps6632 : public SignalCaps {
public:
    SignalCaps6632();
};

class TopologyCaps_6630_QUAD_4X1_MUX : public TopologyCaps {
public:
    static constexpr const char* kName = "6630/Quad 4x1 Mux";
    // All three topologies offer 16 inputs in total: 4 by 4 here, 8 by 2 on the 6631 and 16 by 1
    // on the 6632.
    TopologyCaps_6630_QUAD_4X1_MUX() : TopologyCaps(1, 1, 4, 4) {}
};
class TopologyCaps_6631_DUAL_8X1_MUX : public TopologyCaps {
public:
    static constexpr const char* kName = "6631/Dual 8x1 Mux";
    TopologyCaps_6631_DUAL_8X1_MUX() : TopologyCaps(1, 1, 8, 2) {}
};
class TopologyCaps_6632_16X1_MUX : public TopologyCaps {
public:
    static constexpr const char* kName = "6632/16x1 Mux";
    TopologyCaps_6632_16X1_MUX() : TopologyCaps(1, 1, 16, 1) {}
};

class Capabilities6630 final
    : public ModelCapabilities<DeviceCaps6630, TimingCaps6630, SignalCaps6630,
                               TopologyList<TopologyCaps_6630_QUAD_4X1_MUX>> {
public:
    static constexpr uint16_t kProductId = 0x776A;
};

class Capabilities6631 final
    : public ModelCapabilities<DeviceCaps6631, TimingCaps6631, SignalCaps6631,
                               TopologyList<TopologyCaps_6631_DUAL_8X1_MUX>> {
public:
    // Lookups match on this value alone, so the order of the IDs does not affect
    // capabilitiesForProductId. Only kModelProductIds fixes the visiting order.
    static constexpr uint16_t kProductId = 0x7768;
};

class Capabilities6632 final
    : public ModelCapabilities<DeviceCaps6632, TimingCaps6632, SignalCaps6632,
                               TopologyList<TopologyCaps_6632_16X1_MUX>> {
public:
    static constexpr uint16_t kProductId = 0x7769;
};

}  // namespace ascapsu
