/*
 * Gives each on-board controller request of a simulated module a body that does no work.
 * Parameters are left unnamed because none is read, and the requests that have a result return 0.
 * The status is neither checked nor set, so an error the caller already holds passes through
 * unchanged, and no request ever adds one.
 */
#include "kzRegiTools/SimulatedInterfaceProxy_arm.h"

namespace armki {

using nKZVOLDS100::tStatus;

void SimulatedInterfaceProxy_arm::armRequest00(uint64_t, uint64_t, uint32_t, uint32_t, bool,
                                               tStatus&) {}

// Returns 0 whatever the arguments.
uint32_t SimulatedInterfaceProxy_arm::armRequest01(uint64_t, uint64_t, uint32_t, tStatus&) {
    return 0;
}

void SimulatedInterfaceProxy_arm::armRequest02(uint64_t, uint64_t, uint32_t, bool, tStatus&) {}

void SimulatedInterfaceProxy_arm::armRequest03(uint64_t, uint64_t, uint32_t, tStatus&) {}

// Takes only the status and answers 0.
uint64_t SimulatedInterfaceProxy_arm::armRequest04(tStatus&) {
    return 0;
}

void SimulatedInterfaceProxy_arm::armRequest05(uint64_t, tStatus&) {}

void SimulatedInterfaceProxy_arm::armRequest08(uint64_t, uint64_t, bool, tStatus&) {}

void SimulatedInterfaceProxy_arm::armRequest09(uint64_t, uint64_t, uint32_t, uint32_t, tStatus&) {}

uint32_t SimulatedInterfaceProxy_arm::armRequest0A(uint64_t, uint64_t, uint32_t, tStatus&) {
    return 0;
}

void SimulatedInterfaceProxy_arm::armRequest0B(uint64_t, uint64_t, uint32_t, uint64_t, uint64_t,
                                               bool, tStatus&) {}

// The extra 64-bit argument changes nothing, and the result is still 0.
uint64_t SimulatedInterfaceProxy_arm::armRequest0C(uint64_t, uint64_t, uint32_t, uint64_t,
                                                   tStatus&) {
    return 0;
}

void SimulatedInterfaceProxy_arm::armRequest0D(uint64_t, uint64_t, uint32_t, uint64_t, uint64_t,
                                               tStatus&) {}

uint64_t SimulatedInterfaceProxy_arm::armRequest0E(uint64_t, uint64_t, uint32_t, uint64_t,
                                                   tStatus&) {
    return 0;
}

void SimulatedInterfaceProxy_arm::armRequest0F(uint64_t, uint64_t, uint32_t, uint64_t, bool,
                                               tStatus&) {}

void SimulatedInterfaceProxy_arm::armRequest10(uint64_t, uint64_t, uint32_t, uint64_t, tStatus&) {}

// The uint32_t reference is not written, so the caller reads back what it passed in.
void SimulatedInterfaceProxy_arm::armRequest11(uint64_t, uint64_t, uint32_t, uint32_t&, uint64_t,
                                               uint64_t, tStatus&) {}

uint64_t SimulatedInterfaceProxy_arm::armRequest12(tStatus&) {
    return 0;
}

// Like armRequest05, it takes one value and returns without effect.
void SimulatedInterfaceProxy_arm::armRequest13(uint64_t, tStatus&) {}

}  // namespace armki
