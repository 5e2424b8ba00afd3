/*
 * Fills the device and signal facts of the three pulse-driven models through shared helpers. The
 * models differ in product ID, name, relay count and one data byte, while all three share
 * pulsedDrive and a 3 GHz signal rating.
 */
#include "capabilities/Capabilities663x.h"

#include "capabilities/SignalRatings.h"

namespace ascapsu {
namespace {

// Pulse-driven relays: every relay may be driven at once.
void setPulsedDevice(DeviceCaps& caps, uint16_t productId, const char* modelName,
                     int32_t relayCount, uint8_t auxByte6) {
    caps.productId = productId;
    caps.modelName = modelName;
    caps.relayCount = relayCount;
    caps.auxWord1 = 1;
    caps.auxWord2 = 2;
    caps.auxByte1 = 1;
    caps.auxByte2 = 0;
    caps.pulsedDrive = true;
    caps.auxByte4 = 1;
    caps.auxByte5 = 0;
    caps.auxByte6 = auxByte6;
    caps.auxByte7 = 1;
    caps.auxWord3 = 1;
    caps.auxWord4 = 3071;
    caps.auxWord5 = 919;
    caps.auxWord6 = 30;
    // Setting driveLimit to relayCount, for example 12 for the 6630, lets every relay be driven at
    // once.
    caps.driveLimit = relayCount;
    caps.defaultTopologyIndex = 0;
}

void setPulsedRatings(SignalCaps& caps) {
    // This gives the widest bandwidth of the three families, 3 GHz, and the lowest voltage limits,
    // 60 V.
    setRatings(caps, 3e9, 50, 60, 2, 60);
}

}  // namespace

DeviceCaps6630::DeviceCaps6630() {
    setPulsedDevice(*this, Capabilities6630::kProductId, "KZ PXIe-6630", 12, 53);
}
DeviceCaps6631::DeviceCaps6631() {
    setPulsedDevice(*this, Capabilities6631::kProductId, "KZ PXIe-6631", 14, 57);
}
DeviceCaps6632::DeviceCaps6632() {
    setPulsedDevice(*this, Capabilities6632::kProductId, "KZ PXIe-6632", 15, 57);
}

SignalCaps6630::SignalCaps6630() {
    setPulsedRatings(*this);
}
SignalCaps6631::SignalCaps6631() {
    setPulsedRatings(*this);
}
SignalCaps6632::SignalCaps6632() {
    setPulsedRatings(*this);
}

}  // namespace ascapsu
