/*
 * Checks that capabilitiesForProductId maps each of nine product IDs to an object of its own
 * capabilities class, and returns null for neighbouring IDs, zero and IDs that match a known one
 * only in their low 16 bits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

#include "capabilities/Capabilities661x.h"
#include "capabilities/Capabilities662x.h"
#include "capabilities/Capabilities663x.h"
#include "capabilities/CapabilityRegistry.h"

namespace ascapsu {
namespace {

struct LookupCase {
    uint32_t productId;
    const std::type_info* model;  // null: no model
};

class CapabilityLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(CapabilityLookupTest, FindsExactlyTheNineProductIds) {
    const CapabilitiesInterface* capabilities =
        capabilitiesForProductId(capabilityRegistry(), GetParam().productId);
    if (GetParam().model == nullptr) {
        EXPECT_EQ(capabilities, nullptr);
        return;
    }
    ASSERT_NE(capabilities, nullptr);
    // typeid on the dereferenced pointer gives the object's dynamic type, which must be the class
    // listed for the ID.
    EXPECT_EQ(typeid(*capabilities), *GetParam().model);
    EXPECT_EQ(capabilities->getDeviceCaps().productId, GetParam().productId);
}

// 0x1776A and 0xFFFF76EC share their low 16 bits with known IDs, so they return null only if the
// lookup compares all 32 bits.
INSTANTIATE_TEST_SUITE_P(
    ProductIds, CapabilityLookupTest,
    testing::Values(LookupCase{0x76EC, &typeid(Capabilities6610)},
                    LookupCase{0x76ED, &typeid(Capabilities6611)},
                    LookupCase{0x76EE, &typeid(Capabilities6612)},
                    LookupCase{0x76EF, &typeid(Capabilities6620)},
                    LookupCase{0x76F0, &typeid(Capabilities6621)},
                    LookupCase{0x76F1, &typeid(Capabilities6622)},
                    // The 663x IDs are not in model order.
                    LookupCase{0x776A, &typeid(Capabilities6630)},
                    LookupCase{0x7768, &typeid(Capabilities6631)},
                    LookupCase{0x7769, &typeid(Capabilities6632)},
                    // Neighbours of the known IDs, and values that only match in their low 16 bits.
                    LookupCase{0x76EB, nullptr}, LookupCase{0x76F2, nullptr},
                    LookupCase{0x7767, nullptr}, LookupCase{0x776B, nullptr},
                    LookupCase{0, nullptr}, LookupCase{0x1776A, nullptr},
                    LookupCase{0xFFFF76EC, nullptr}),
    [](const testing::TestParamInfo<LookupCase>& info) {
        char name[16];
        // Gives hex test names such as Id776A; "Id", at most eight hex digits and the terminator
        // fit in 16 bytes.
        snprintf(name, sizeof name, "Id%X", info.param.productId);
        return std::string(name);
    });

}  // namespace
}  // namespace ascapsu
