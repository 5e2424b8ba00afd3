#pragma once

#include <cstdint>
#include <vector>

namespace ascapsu {

// PCI vendor ID of the maker, the same on every model. A setting of this implementation: no
// operation of the library compares it with a device.
inline constexpr uint16_t kMakerPciVendorId = 0x1E4A;

// Identity and drive rules of one model. Each model's subclass fills the fields once; the object
// is handed out only as a const reference afterwards.
class DeviceCaps {
public:
    virtual ~DeviceCaps() = default;

    uint16_t productId = 0;  // PCI subsystem ID of the model, the lookup key
    uint16_t vendorId = kMakerPciVendorId;
    const char* modelName = "";
    int32_t relayCount = 0;
    // The aux* values are carried with the model's data; nothing in the library reads them.
    int32_t auxWord1 = 0;
    int32_t auxWord2 = 0;
    std::vector<int32_t> relayTestKinds;
    uint8_t auxByte1 = 0;
    uint8_t auxByte2 = 0;
    bool pulsedDrive = false;  // relays are driven by pulses instead of a held drive
    uint8_t auxByte4 = 0;
    uint8_t auxByte5 = 0;
    uint8_t auxByte6 = 0;
    uint8_t auxByte7 = 0;
    int32_t auxWord3 = 0;
    int32_t auxWord4 = 0;
    int32_t auxWord5 = 0;
    int32_t auxWord6 = 0;
    int32_t driveLimit = 0;            // relays that may be driven at the same time
    int32_t defaultTopologyIndex = 0;  // position in the name-ordered topology map

protected:
    DeviceCaps() = default;
    DeviceCaps(const DeviceCaps&) = default;
    DeviceCaps& operator=(const DeviceCaps&) = default;
};

}  // namespace ascapsu
