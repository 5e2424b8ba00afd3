#pragma once

#include <cstdint>
#include <vector>

#include "kzqpxi/QPXILibrary.h"

namespace kzqpxi {

class Chassis;
class Device;
class Slot;
class TriggerBridge;

// An item of the PXI query library with its own handle. Every copy owns a handle of its own
// (the library's duplicate) and the destructor closes it. Failed library calls throw
// kzerr::Exception (CheckedCall.h). The library object must outlive its items.
class Item {
public:
    // Takes the handle over; 0 stands for no item and is never passed to the library.
    Item(uint64_t handle, QPXILibrary* library) : library_(library), handle_(handle) {}
    Item(const Item& source);
    Item& operator=(const Item&) = delete;
    virtual ~Item();

    virtual uint32_t getU32Attribute(uint32_t id) const;
    // The text belongs to the library.
    virtual const char* getStringAttribute(uint32_t id) const;
    // The items of one of this item's containers.
    virtual std::vector<Item> getItems(uint32_t kind) const;

    uint64_t handle() const { return handle_; }
    QPXILibrary* library() const { return library_; }

private:
    QPXILibrary* library_;
    uint64_t handle_;
};

class Chassis : public Item {
public:
    using Item::Item;

    std::vector<Slot> getSlots() const;
    std::vector<TriggerBridge> getTriggerBridges() const;
};

class Slot : public Item {
public:
    using Item::Item;

    std::vector<Device> getDevices() const;
    Chassis getContainingChassis() const;
};

class Device : public Item {
public:
    using Item::Item;

    Slot getContainingSlot() const;
    Chassis getContainingChassis() const;
    PCIAddress getPCIAddress() const;
};

class TriggerBridge : public Item {
public:
    using Item::Item;

    Chassis getContainingChassis() const;
};

// A session of the library, opened by the constructor.
class Session : public Item {
public:
    Session(uint32_t version, QPXILibrary* library);

    Device openDeviceByAddr(const PCIAddress& address) const;
    Chassis openChassisByNumber(uint32_t number) const;
    std::vector<Chassis> getChassis() const;
    uint32_t waitForSessionInvalidation(uint32_t value) const;
    void cancelWaitForInvalidation() const;
};

}  // namespace kzqpxi
