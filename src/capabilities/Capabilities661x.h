/*
 * Declares the three multiplexer models as compile-time bundles, where each Capabilities class
 * names its device, timing, signal and topology types and ModelCapabilities turns them into
 * statics built on first use. The device and signal constructors live in Capabilities661x.cpp,
 * while the timing and topology values are fixed inline here. kProductId is both the value each
 * DeviceCaps constructor stores and the key capabilitiesForProductId switches on.
 */
#pragma once

#include <cstdint>

#include "capabilities/ModelCapabilities.h"

// The multiplexer models 6610, 6611 and 6612.
namespace ascapsu {

class DeviceCaps6610 : public DeviceCaps {
public:
    DeviceCaps6610();
};
class DeviceCaps6611 : public DeviceCaps {
public:
    DeviceCaps6611();
};
class DeviceCaps6612 : public DeviceCaps {
public:
    DeviceCaps6612();
};

class TimingCaps6610 : public TimingCaps {
public:
    // The arguments are the settling time of 3000 microseconds, the second timing of 5000, then
    // the two unread aux values. Of these four, only the third differs between the three models.
    TimingCaps6610() : TimingCaps(3000, 5000, 114, 362) {}
};
class TimingCaps6611 : public TimingCaps {
public:
    TimingCaps6611() : TimingCaps(3000, 5000, 82, 362) {}
};
class TimingCaps6612 : public TimingCaps {
public:
    TimingCaps6612() : TimingCaps(3000, 5000, 84, 362) {}
};

class SignalCaps6610 : public SignalCaps {
public:
    SignalCaps6610();
};
class SignalCaps6611 : public SignalCaps {
public:
    SignalCaps6611();
};
class SignalCaps6612 : public SignalCaps {
public:
    SignalCaps6612();
};

class TopologyCaps_6610_1_WIRE_128X1_MUX : public TopologyCaps {
public:
    static constexpr const char* kName = "6610/1-Wire 128x1 Mux";
    // TopologyCaps takes wire mode, rows, columns and banks, so this is one row of 128 columns in
    // a single bank.
    TopologyCaps_6610_1_WIRE_128X1_MUX() : TopologyCaps(1, 1, 128, 1) {}
};
class TopologyCaps_6610_1_WIRE_DUAL_64X1_MUX : public TopologyCaps {
public:
    static constexpr const char* kName = "6610/1-Wire Dual 64x1 Mux";
    // Columns times banks stays 128 in all five 6610 topologies: 64 by 2, 16 by 8, 32 by 4 and 8
    // by 16.
    TopologyCaps_6610_1_WIRE_DUAL_64X1_MUX() : TopologyCaps(1, 1, 64, 2) {}
};
class TopologyCaps_6610_1_WIRE_OCTAL_16X1_MUX : public TopologyCaps {
public:
    static constexpr const char* kName = "6610/1-Wire Octal 16x1 Mux";
    TopologyCaps_6610_1_WIRE_OCTAL_16X1_MUX() : TopologyCaps(1, 1, 16, 8) {}
};
class TopologyCaps_6610_1_WIRE_QUAD_32X1_MUX : public TopologyCaps {
public:
    static constexpr const char* kName = "6610/1-Wire Quad 32x1 Mux";
    TopologyCaps_6610_1_WIRE_QUAD_32X1_MUX() : TopologyCaps(1, 1, 32, 4) {}
};
class TopologyCaps_6610_1_WIRE_SIXTEEN_8X1_MUX : public TopologyCaps {
public:
    static constexpr const char* kName = "6610/1-Wire Sixteen 8x1 Mux";
    TopologyCaps_6610_1_WIRE_SIXTEEN_8X1_MUX() : TopologyCaps(1, 1, 8, 16) {}
};

class TopologyCaps_6611_2_WIRE_64X1_MUX : public TopologyCaps {
public:
    static constexpr const char* kName = "6611/2-Wire 64x1 Mux";
    // The two-wire 6611 layouts split 64 the same way: 32 by 2, 8 by 8, 16 by 4 and 4 by 16.
    TopologyCaps_6611_2_WIRE_64X1_MUX() : TopologyCaps(2, 1, 64, 1) {}
};
class TopologyCaps_6611_2_WIRE_DUAL_32X1_MUX : public TopologyCaps {
public:
    static constexpr const char* kName = "6611/2-Wire Dual 32x1 Mux";
    TopologyCaps_6611_2_WIRE_DUAL_32X1_MUX() : TopologyCaps(2, 1, 32, 2) {}
};
class TopologyCaps_6611_2_WIRE_OCTAL_8X1_MUX : public TopologyCaps {
public:
    static constexpr const char* kName = "6611/2-Wire Octal 8x1 Mux";
    TopologyCaps_6611_2_WIRE_OCTAL_8X1_MUX() : TopologyCaps(2, 1, 8, 8) {}
};
class TopologyCaps_6611_2_WIRE_QUAD_16X1_MUX : public TopologyCaps {
public:
    static constexpr const char* kName = "6611/2-Wire Quad 16x1 Mux";
    TopologyCaps_6611_2_WIRE_QUAD_16X1_MUX() : TopologyCaps(2, 1, 16, 4) {}
};
class TopologyCaps_6611_2_WIRE_SIXTEEN_4X1_MUX : public TopologyCaps {
public:
    static constexpr const char* kName = "6611/2-Wire Sixteen 4x1 Mux";
    TopologyCaps_6611_2_WIRE_SIXTEEN_4X1_MUX() : TopologyCaps(2, 1, 4, 16) {}
};

class TopologyCaps_6612_1_WIRE_158X1_MUX : public TopologyCaps {
public:
    static constexpr const char* kName = "6612/1-Wire 158x1 Mux";
    TopologyCaps_6612_1_WIRE_158X1_MUX() : TopologyCaps(1, 1, 158, 1) {}
};
class TopologyCaps_6612_2_WIRE_79X1_MUX : public TopologyCaps {
public:
    static constexpr const char* kName = "6612/2-Wire 79x1 Mux";
    // The two-wire layout gives 79 columns, half of the 158 in the one-wire layout.
    TopologyCaps_6612_2_WIRE_79X1_MUX() : TopologyCaps(2, 1, 79, 1) {}
};

// The topology map orders names byte by byte, so with defaultTopologyIndex 0 the default is
// "6610/1-Wire 128x1 Mux". This holds because '1' sorts before 'D', 'O', 'Q' and 'S'.
class Capabilities6610 final
    : public ModelCapabilities<
          DeviceCaps6610, TimingCaps6610, SignalCaps6610,
          TopologyList<TopologyCaps_6610_1_WIRE_128X1_MUX, TopologyCaps_6610_1_WIRE_DUAL_64X1_MUX,
                       TopologyCaps_6610_1_WIRE_OCTAL_16X1_MUX,
                       TopologyCaps_6610_1_WIRE_QUAD_32X1_MUX,
                       TopologyCaps_6610_1_WIRE_SIXTEEN_8X1_MUX>> {
public:
    // These IDs must stay distinct across all nine models, because the registry's switch uses them
    // as case labels and a duplicate label would not compile.
    static constexpr uint16_t kProductId = 0x76EC;
};

// Here the default topology is "6611/2-Wire 64x1 Mux", since '6' sorts before the capital letters
// of the other four names.
class Capabilities6611 final
    : public ModelCapabilities<
          DeviceCaps6611, TimingCaps6611, SignalCaps6611,
          TopologyList<TopologyCaps_6611_2_WIRE_64X1_MUX, TopologyCaps_6611_2_WIRE_DUAL_32X1_MUX,
                       TopologyCaps_6611_2_WIRE_OCTAL_8X1_MUX,
                       TopologyCaps_6611_2_WIRE_QUAD_16X1_MUX,
                       TopologyCaps_6611_2_WIRE_SIXTEEN_4X1_MUX>> {
public:
    static constexpr uint16_t kProductId = 0x76ED;
};

// Here the default topology is the one-wire 158x1 layout, since "6612/1" sorts before "6612/2".
class Capabilities6612 final
    : public ModelCapabilities<
          DeviceCaps6612, TimingCaps6612, SignalCaps6612,
          TopologyList<TopologyCaps_6612_1_WIRE_158X1_MUX, TopologyCaps_6612_2_WIRE_79X1_MUX>> {
public:
    static constexpr uint16_t kProductId = 0x76EE;
};

}  // namespace ascapsu
