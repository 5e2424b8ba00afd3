/*
 * Fills the device and signal facts of the three multiplexer models through two shared helpers.
 * Each model's constructor then passes only what differs: product ID, name, relay count, drive
 * limit and one data byte.
 */
#include "capabilities/Capabilities661x.h"

#include "capabilities/SignalRatings.h"

namespace ascapsu {
namespace {

// The multiplexers hold their relays and differ in identity, size and one data byte.
void setMuxDevice(DeviceCaps& caps, uint16_t productId, const char* modelName, int32_t relayCount,
                  int32_t driveLimit, uint8_t auxByte6) {
    caps.productId = productId;
    caps.modelName = modelName;
    caps.relayCount = relayCount;
    caps.auxWord1 = 1;
    caps.auxWord2 = 1;
    caps.auxByte1 = 1;
    caps.auxByte2 = 0;
    caps.pulsedDrive = false;
    caps.auxByte4 = 1;
    caps.auxByte5 = 0;
    caps.auxByte6 = auxByte6;
    caps.auxByte7 = 1;
    caps.auxWord3 = 0;
    caps.auxWord4 = 3071;
    caps.auxWord5 = 919;
    caps.auxWord6 = 30;
    // The 6610 may drive 90 of its 111 relays at once, while the 6611 and 6612 pass their relay
    // count, so all their relays may be driven together.
    caps.driveLimit = driveLimit;
    caps.defaultTopologyIndex = 0;
}

void setMuxRatings(SignalCaps& caps) {
    // These are 10 MHz, 50 ohm, 60 W for all four power limits, 2 A for all four current limits
    // and 150 V for both voltage limits.
    setRatings(caps, 10e6, 50, 60, 2, 150);
}

}  // namespace

DeviceCaps6610::DeviceCaps6610() {
    setMuxDevice(*this, Capabilities6610::kProductId, "KZ PXIe-6610", 111, 90, 27);
}
DeviceCaps6611::DeviceCaps6611() {
    setMuxDevice(*this, Capabilities6611::kProductId, "KZ PXIe-6611", 79, 79, 19);
}
DeviceCaps6612::DeviceCaps6612() {
    setMuxDevice(*this, Capabilities6612::kProductId, "KZ PXIe-6612", 82, 82, 20);
}

SignalCaps6610::SignalCaps6610() {
    setMuxRatings(*this);
}
SignalCaps6611::SignalCaps6611() {
    setMuxRatings(*this);
}
SignalCaps6612::SignalCaps6612() {
    setMuxRatings(*this);
}

}  // namespace ascapsu
