/*
 * Fills the device and signal facts of the three matrix models. The models differ only in product
 * ID and name, so one helper sets everything else, including a fixed 256 relays, a drive limit of
 * 90, and ratings of 100 V where the multiplexers have 150 V.
 */
#include "capabilities/Capabilities662x.h"

#include "capabilities/SignalRatings.h"

namespace ascapsu {
namespace {

// The matrices are alike but for their identity; they support both relay-test kinds.
void setMatrixDevice(DeviceCaps& caps, uint16_t productId, const char* modelName) {
    caps.productId = productId;
    caps.modelName = modelName;
    caps.relayCount = 256;
    caps.auxWord1 = 1;
    caps.auxWord2 = 2;
    // relayTestKinds starts empty and each model's object is a function-local static built once,
    // so each matrix ends up holding exactly kinds 0 and 1. The multiplexer and pulse-driven
    // helpers leave this vector empty.
    caps.relayTestKinds.push_back(0);
    caps.relayTestKinds.push_back(1);
    caps.auxByte1 = 1;
    caps.auxByte2 = 0;
    caps.pulsedDrive = false;
    caps.auxByte4 = 1;
    caps.auxByte5 = 0;
    caps.auxByte6 = 63;
    caps.auxByte7 = 1;
    caps.auxWord3 = 0;
    caps.auxWord4 = 3071;
    caps.auxWord5 = 919;
    caps.auxWord6 = 30;
    caps.driveLimit = 90;
    caps.defaultTopologyIndex = 0;
}

void setMatrixRatings(SignalCaps& caps) {
    setRatings(caps, 10e6, 50, 60, 2, 100);
}

}  // namespace

DeviceCaps6620::DeviceCaps6620() {
    setMatrixDevice(*this, Capabilities6620::kProductId, "KZ PXIe-6620");
}
DeviceCaps6621::DeviceCaps6621() {
    setMatrixDevice(*this, Capabilities6621::kProductId, "KZ PXIe-6621");
}
DeviceCaps6622::DeviceCaps6622() {
    setMatrixDevice(*this, Capabilities6622::kProductId, "KZ PXIe-6622");
}

SignalCaps6620::SignalCaps6620() {
    setMatrixRatings(*this);
}
SignalCaps6621::SignalCaps6621() {
    setMatrixRatings(*this);
}
SignalCaps6622::SignalCaps6622() {
    setMatrixRatings(*this);
}

}  // namespace ascapsu
