/*
 * Turns the flat device table into the item tree the entry points walk: a session over the
 * distinct chassis numbers, each chassis over its distinct slots and one trigger bridge, each slot
 * over its table rows. itemsOf lists the children for a container kind, and containerOf climbs
 * back up. attributeOf reads numbers and describe names an item. None of these take the lock, so
 * callers hold model().mutex; the single Model comes from model().
 */
#include "Model.h"

namespace kzqpxistandin {

Model& model() {
    // A function-local static, built on first use and shared by every caller.
    static Model instance;
    return instance;
}

namespace {

// Attribute ids read by attributeOf.
constexpr uint32_t kChassisNumber = 0x1000;
constexpr uint32_t kSlotNumber = 0x2008;
constexpr uint32_t kBusNumber = 0x3000;
constexpr uint32_t kDeviceNumber = 0x3001;
constexpr uint32_t kFunctionNumber = 0x3002;

// Container kinds read by itemsOf.
constexpr uint32_t kChassisOfSession = 0;
constexpr uint32_t kSlotsOfChassis = 0x1000;
constexpr uint32_t kBridgesOfChassis = 0x1001;
constexpr uint32_t kDevicesOfSlot = 0x2000;

// Containing-item kinds read by containerOf.
constexpr uint32_t kContainingChassis = 1;
constexpr uint32_t kContainingSlot = 2;

Item chassisItem(uint32_t chassis) {
    return Item{Kind::chassis, chassis, 0, 0};
}

}  // namespace

bool itemsOf(const Model& model, const Item& item, uint32_t kind, std::vector<Item>& out) {
    out.clear();
    if (item.kind == Kind::session && kind == kChassisOfSession) {
        // The set drops repeats and sorts, so chassis come in ascending number, not in the order
        // added. Example: rows in chassis 2, 1, 2 give chassis 1 then 2.
        std::set<uint32_t> numbers;
        for (const Row& row : model.table) {
            numbers.insert(row.chassis);
        }
        for (uint32_t number : numbers) {
            out.push_back(chassisItem(number));
        }
        return true;
    }
    if (item.kind == Kind::chassis && kind == kSlotsOfChassis) {
        std::set<uint32_t> numbers;
        for (const Row& row : model.table) {
            if (row.chassis == item.chassis) {
                numbers.insert(row.slot);
            }
        }
        for (uint32_t number : numbers) {
            out.push_back(Item{Kind::slot, item.chassis, number, 0});
        }
        return true;
    }
    if (item.kind == Kind::chassis && kind == kBridgesOfChassis) {
        // Every chassis has exactly one bridge, whatever the table holds.
        out.push_back(Item{Kind::bridge, item.chassis, 0, 0});
        return true;
    }
    if (item.kind == Kind::slot && kind == kDevicesOfSlot) {
        // Devices keep table order and carry their row index, which attributeOf and describe read
        // back.
        for (size_t index = 0; index < model.table.size(); ++index) {
            const Row& row = model.table[index];
            if (row.chassis == item.chassis && row.slot == item.slot) {
                out.push_back(Item{Kind::device, row.chassis, row.slot, index});
            }
        }
        return true;
    }
    return false;
}

bool containerOf(const Item& item, uint32_t kind, Item& out) {
    // Nothing contains a session or a chassis.
    if (item.kind == Kind::session || item.kind == Kind::chassis) {
        return false;
    }
    if (kind == kContainingChassis) {
        out = chassisItem(item.chassis);
        return true;
    }
    // Only a device sits in a slot; a bridge or slot asked for kind 2 fails.
    if (kind == kContainingSlot && item.kind == Kind::device) {
        out = Item{Kind::slot, item.chassis, item.slot, 0};
        return true;
    }
    return false;
}

bool attributeOf(const Model& model, const Item& item, uint32_t id, uint32_t& out) {
    if (item.kind == Kind::session) {
        return false;
    }
    if (id == kChassisNumber) {
        out = item.chassis;
        return true;
    }
    // A bridge has no slot number, so it falls through and fails below.
    if (id == kSlotNumber && (item.kind == Kind::slot || item.kind == Kind::device)) {
        out = item.slot;
        return true;
    }
    if (item.kind != Kind::device) {
        return false;
    }
    // row indexes the table as it was when the device item was made.
    const kzqpxistandin_PCIAddress& address = model.table[item.row].address;
    switch (id) {
    case kBusNumber:
        out = address.bus;
        return true;
    case kDeviceNumber:
        out = address.device;
        return true;
    case kFunctionNumber:
        out = address.function;
        return true;
    default:
        return false;
    }
}

std::string describe(const Model& model, const Item& item) {
    const std::string chassis = "chassis " + std::to_string(item.chassis);
    const std::string slot = chassis + ", slot " + std::to_string(item.slot);
    switch (item.kind) {
    case Kind::session:
        return "session";
    case Kind::chassis:
        return chassis;
    case Kind::slot:
        return slot;
    case Kind::bridge:
        return "trigger bridge of " + chassis;
    case Kind::device: {
        const kzqpxistandin_PCIAddress& address = model.table[item.row].address;
        // Example: bus 3, device 0, function 1 in chassis 2, slot 5 reads "3:0.1 in chassis 2,
        // slot 5".
        return std::to_string(address.bus) + ":" + std::to_string(address.device) + "." +
               std::to_string(address.function) + " in " + slot;
    }
    }
    // Reached only for a value outside the enum.
    return std::string();
}

}  // namespace kzqpxistandin
