/*
 * Declares the three matrix models. Each has a single topology, so a defaultTopologyIndex of 0
 * always names it. The timing values are the same for all three and match the multiplexers, except
 * that the third value is 262.
 */
#pragma once

#include <cstdint>

#include "capabilities/ModelCapabilities.h"

// The matrix models 6620, 6621 and 6622.
namespace ascapsu {

class DeviceCaps6620 : public DeviceCaps {
public:
    DeviceCaps6620();
};
class DeviceCaps6621 : public DeviceCaps {
public:
    DeviceCaps6621();
};
class DeviceCaps6622 : public DeviceCaps {
public:
    DeviceCaps6622();
};

class TimingCaps6620 : public TimingCaps {
public:
    TimingCaps6620() : TimingCaps(3000, 5000, 262, 362) {}
};
class TimingCaps6621 : public TimingCaps {
public:
    TimingCaps6621() : TimingCaps(3000, 5000, 262, 362) {}
};
class TimingCaps6622 : public TimingCaps {
public:
    TimingCaps6622() : TimingCaps(3000, 5000, 262, 362) {}
};

class SignalCaps6620 : public SignalCaps {
public:
    SignalCaps6620();
};
class SignalCaps6621 : public SignalCaps {
public:
    SignalCaps6621();
};
class SignalCaps6622 : public SignalCaps {
public:
    SignalCaps6622();
};

class TopologyCaps_6620_2_WIRE_4X64_MATRIX : public TopologyCaps {
public:
    static constexpr const char* kName = "6620/2-Wire 4x64 Matrix";
    // The three matrices lay out their 256 relays as 4 by 64, 8 by 32 and 16 by 16. Each product
    // equals the relayCount of 256 set in the .cpp.
    TopologyCaps_6620_2_WIRE_4X64_MATRIX() : TopologyCaps(2, 4, 64, 1) {}
};
class TopologyCaps_6621_2_WIRE_8X32_MATRIX : public TopologyCaps {
public:
    static constexpr const char* kName = "6621/2-Wire 8x32 Matrix";
    TopologyCaps_6621_2_WIRE_8X32_MATRIX() : TopologyCaps(2, 8, 32, 1) {}
};
class TopologyCaps_6622_2_WIRE_16X16_MATRIX : public TopologyCaps {
public:
    static constexpr const char* kName = "6622/2-Wire 16x16 Matrix";
    TopologyCaps_6622_2_WIRE_16X16_MATRIX() : TopologyCaps(2, 16, 16, 1) {}
};

// With one entry in the map, defaultTopologyName returns "6620/2-Wire 4x64 Matrix".
class Capabilities6620 final
    : public ModelCapabilities<DeviceCaps6620, TimingCaps6620, SignalCaps6620,
                               TopologyList<TopologyCaps_6620_2_WIRE_4X64_MATRIX>> {
public:
    // This value is a case label in the registry's switch, so it must differ from every other
    // model's kProductId.
    static constexpr uint16_t kProductId = 0x76EF;
};

class Capabilities6621 final
    : public ModelCapabilities<DeviceCaps6621, TimingCaps6621, SignalCaps6621,
                               TopologyList<TopologyCaps_6621_2_WIRE_8X32_MATRIX>> {
public:
    static constexpr uint16_t kProductId = 0x76F0;
};

class Capabilities6622 final
    : public ModelCapabilities<DeviceCaps6622, TimingCaps6622, SignalCaps6622,
                               TopologyList<TopologyCaps_6622_2_WIRE_16X16_MATRIX>> {
public:
    static constexpr uint16_t kProductId = 0x76F1;
};

}  // namespace ascapsu
