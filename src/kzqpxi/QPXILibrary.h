#pragma once

#include <cstdint>

#include "errors/Status.h"

namespace kzqpxi {

// A PCI address as the PXI query library takes it, four fields in host byte order.
struct PCIAddress {
    uint32_t leading;  // always 0 here
    uint32_t bus;
    uint32_t device;
    uint32_t function;
};
static_assert(sizeof(PCIAddress) == 16, "the library reads the address as four 32-bit words");

// Attribute identifiers.
constexpr uint32_t kAttributeChassisNumber = 0x1000;  // read on a device
constexpr uint32_t kAttributeSlotNumber = 0x2008;     // read on a device
constexpr uint32_t kAttributePCIBus = 0x3000;
constexpr uint32_t kAttributePCIDevice = 0x3001;
constexpr uint32_t kAttributePCIFunction = 0x3002;

// Container kinds.
constexpr uint32_t kContainerChassisOfSession = 0;
constexpr uint32_t kContainerSlotsOfChassis = 0x1000;
constexpr uint32_t kContainerTriggerBridgesOfChassis = 0x1001;
constexpr uint32_t kContainerDevicesOfSlot = 0x2000;

// Containing-item kinds.
constexpr uint32_t kContainingChassis = 1;
constexpr uint32_t kContainingSlot = 2;

// The library's version that this binding speaks.
constexpr uint32_t kSessionVersion = 1;

// The PXI query library, one operation per entry point with the entry point's arguments and
// result. Handles are the library's; 0 stands for no item. An operation that can fail reports
// into the status record given last and throws nothing.
class QPXILibrary {
public:
    virtual ~QPXILibrary() = default;

    virtual uint64_t openPXISession(uint32_t version, kzerr::Status* status) = 0;
    virtual uint64_t openChassisByNumber(uint64_t session, uint32_t number,
                                         kzerr::Status* status) = 0;
    virtual uint64_t openSlotByNumber(uint64_t chassis, uint32_t number, kzerr::Status* status) = 0;
    virtual uint64_t openDeviceByAddr(uint64_t session, const PCIAddress* address,
                                      kzerr::Status* status) = 0;
    virtual uint64_t openContainingItem(uint64_t item, uint32_t kind, kzerr::Status* status) = 0;
    virtual uint32_t getU32Attribute(uint64_t item, uint32_t id, kzerr::Status* status) = 0;
    // The text belongs to the library.
    virtual const char* getStringAttribute(uint64_t item, uint32_t id, kzerr::Status* status) = 0;
    virtual uint64_t getItemContainer(uint64_t item, uint32_t kind, kzerr::Status* status) = 0;
    virtual uint64_t duplicateItemContainer(uint64_t container, kzerr::Status* status) = 0;
    virtual uint64_t ItemIterator_begin(uint64_t container, kzerr::Status* status) = 0;
    // Advances the position.
    virtual uint64_t ItemIterator_nextItem(uint64_t container, uint64_t* position,
                                           kzerr::Status* status) = 0;
    virtual uint64_t ItemIterator_end(uint64_t container, kzerr::Status* status) = 0;
    virtual void destroyItemContainer(uint64_t container) = 0;
    virtual uint64_t duplicate(uint64_t item, kzerr::Status* status) = 0;
    virtual void close(uint64_t item) = 0;
    virtual uint32_t waitForSessionInvalidation(uint64_t session, uint32_t value,
                                                kzerr::Status* status) = 0;
    virtual void cancelWaitForInvalidation(uint64_t session) = 0;
};

}  // namespace kzqpxi
