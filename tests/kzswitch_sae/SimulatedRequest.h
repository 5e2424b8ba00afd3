#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "sysapix/propbag/CpqDynamicPropertyBag.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzswitch_sae_test {

// Tags of a request to create a simulated module.
inline constexpr uint32_t kSimulated = 0x1009000;
inline constexpr uint32_t kVendor = 0x1004000;
inline constexpr uint32_t kModel = 0x1006000;
inline constexpr uint32_t kChassis = 0x100A000;
inline constexpr uint32_t kSlot = 0x100B000;
inline constexpr uint32_t kAlias = 0x101F000;
inline constexpr uint32_t kTopology = 0x10004000;

// Attaches `request` to a new bag holding a valid request for a simulated module of `model` in
// chassis 12, slot 3, with a topology and without an alias.
inline void newSimulatedRequest(sysapix::PropertyBagHandle& request,
                                const char* model = "KZ PXIe-6611") {
    IpqSysPropertyBag4* bag = nullptr;
    ASSERT_EQ(CpqDynamicPropertyBag::create(&bag), 0);
    request.attach(bag);
    bag->Release();
    request.set(kSimulated, true);
    request.set(kVendor, "korzel");
    request.set(kModel, model);
    request.set(kChassis, "PXI12");
    request.set(kSlot, int32_t{3});
    request.set(kTopology, "6611/2-Wire Quad 16x1 Mux");
}

}  // namespace kzswitch_sae_test
