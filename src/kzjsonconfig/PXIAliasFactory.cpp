/*
 * Chooses an alias from the device's PXI chassis and slot. It falls back to the simple numbered
 * alias when there is no library, when the query fails, or when the place number is not positive.
 */
#include "kzjsonconfig/PXIAliasFactory.h"

#include <cstdint>

#include "errors/Exception.h"
#include "kzjsonconfig/PCIAttributeProvider.h"
#include "kzjsonconfig/PXIAlias.h"
#include "kzqpxi/Items.h"

namespace kzjsonconfig {

std::string PXIAliasFactory::createAlias(const DeviceIteratorInterface* device,
                                         const ConfigurationData& data) {
    if (library_ == nullptr) {
        return fallback_.createAlias(device, data);
    }
    // readPCILocation takes a non-const reference, hence the cast. The device is dereferenced
    // here, so it must be non-null whenever a library is set.
    const PCILocation location = readPCILocation(const_cast<DeviceIteratorInterface&>(*device));
    uint32_t chassis = 0;
    uint32_t slot = 0;
    try {
        // A new session is opened for each alias inside the try, so a session that fails to open
        // also leads to the fallback.
        const kzqpxi::Session session(kzqpxi::kSessionVersion, library_);
        const kzqpxi::Device placed =
            session.openDeviceByAddr({0, location.bus, location.device, location.function});
        chassis = placed.getU32Attribute(kzqpxi::kAttributeChassisNumber);
        slot = placed.getU32Attribute(kzqpxi::kAttributeSlotNumber);
    } catch (const kzerr::ExceptionBase&) {
        return fallback_.createAlias(device, data);
    }
    // Read as signed, values of 2147483648 and above are negative and fall back, like 0. Chassis 1
    // and slot 2 give "PXI1Slot2".
    if (static_cast<int32_t>(chassis) < 1 || static_cast<int32_t>(slot) < 1) {
        return fallback_.createAlias(device, data);
    }
    return createPXIAlias(static_cast<int>(chassis), static_cast<int>(slot), data);
}

}  // namespace kzjsonconfig
