/*
 * Adds the PXI chassis and slot numbers to a device entry's persisted section after the PCI
 * attributes are filled. One query session is opened at construction and reused for every device.
 * Without that session, or when a device cannot be placed, both numbers become -1. With no device,
 * the stored numbers are written back, or -1 where none is stored.
 */
#include "kzjsonconfig/PXIAttributeProvider.h"

#include <cstdint>
#include <exception>

#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/SectionMember.h"
#include "kzjsonlh/JsonAccess.h"
#include "kzqpxi/Items.h"

namespace kzjsonconfig {
namespace {

// A stored place number; -1 when the entry has none.
int storedNumber(const cJSON* persisted, const char* key) {
    return hasMember(persisted, key) ? kzjsonlh::getInt32Member(persisted, key) : -1;
}

}  // namespace

PXIAttributeProvider::PXIAttributeProvider(kzqpxi::QPXILibrary* library) {
    if (library == nullptr) {
        return;
    }
    // A session that fails to open is swallowed, leaving session_ null for the object's whole
    // lifetime.
    try {
        session_ = std::make_unique<kzqpxi::Session>(kzqpxi::kSessionVersion, library);
    } catch (const std::exception&) {
        // Every reported device is then placed at -1, -1.
    }
}

PXIAttributeProvider::~PXIAttributeProvider() = default;

void PXIAttributeProvider::provide(DeviceIteratorInterface* device, ConfigurationData& data,
                                   cJSON* persisted, cJSON* volatileSection) {
    // The PCI identity and location are filled before the PXI numbers.
    PCIAttributeProvider::provide(device, data, persisted, volatileSection);
    int chassis = storedNumber(persisted, keys::pxi_chassis_number);
    int slot = storedNumber(persisted, keys::pxi_slot_number);
    // With a device, queryLocation overwrites both numbers, even with -1, so stored values survive
    // only when no device is given.
    if (device != nullptr) {
        queryLocation(*device, chassis, slot);
    }
    kzjsonlh::setInt32Member(persisted, keys::pxi_chassis_number, chassis);
    kzjsonlh::setInt32Member(persisted, keys::pxi_slot_number, slot);
}

void PXIAttributeProvider::queryLocation(DeviceIteratorInterface& device, int& chassis, int& slot) {
    // Reset first, so a missing session or a failed query gives -1 and -1 instead of the caller's
    // values.
    chassis = -1;
    slot = -1;
    if (session_ == nullptr) {
        return;
    }
    // This call is outside the try, so anything it throws reaches the caller.
    const PCILocation location = readPCILocation(device);
    try {
        const kzqpxi::Device placed =
            session_->openDeviceByAddr({0, location.bus, location.device, location.function});
        // Both numbers are read before either is assigned, so a failure reading the slot leaves
        // the chassis at -1 as well.
        const uint32_t chassisNumber = placed.getU32Attribute(kzqpxi::kAttributeChassisNumber);
        const uint32_t slotNumber = placed.getU32Attribute(kzqpxi::kAttributeSlotNumber);
        // Values above 2147483647 come out negative.
        chassis = static_cast<int32_t>(chassisNumber);
        slot = static_cast<int32_t>(slotNumber);
    } catch (const std::exception&) {
        // Unplaced: -1 and -1.
    }
}

}  // namespace kzjsonconfig
