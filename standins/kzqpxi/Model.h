#pragma once

// The stand-in PXI library's state: its table, the items behind open handles, the containers,
// the failure switches and the call log. One per process, behind one mutex.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kzqpxi/StandinQpxi.h"

namespace kzqpxistandin {

enum class Kind { session, chassis, slot, device, bridge };

// What a handle names; chassis and slot numbers where they apply, the table row of a device.
struct Item {
    Kind kind = Kind::session;
    uint32_t chassis = 0;
    uint32_t slot = 0;
    size_t row = 0;
};

struct Row {
    kzqpxistandin_PCIAddress address;
    uint32_t chassis;
    uint32_t slot;
};

struct Model {
    std::mutex mutex;
    std::condition_variable cancelled;
    std::vector<Row> table;
    std::map<uint64_t, Item> handles;
    std::map<uint64_t, std::vector<Item>> containers;
    std::map<std::string, int32_t> failures;  // by entry point
    std::vector<kzqpxistandin_Call> calls;
    std::set<std::string> texts;         // given out by getStringAttribute
    std::set<uint64_t> cancelledWaits;   // sessions whose wait was cancelled
    uint64_t nextHandle = 0x1000;
    int32_t unknownHandleUses = 0;
};

Model& model();

// The items a container kind of an item lists, in order; false for a kind the item lacks.
bool itemsOf(const Model& model, const Item& item, uint32_t kind, std::vector<Item>& out);
// The chassis (kind 1) or slot (kind 2) holding the item; false when there is none.
bool containerOf(const Item& item, uint32_t kind, Item& out);
// An attribute of the item; false for an id the item lacks.
bool attributeOf(const Model& model, const Item& item, uint32_t id, uint32_t& out);
std::string describe(const Model& model, const Item& item);

}  // namespace kzqpxistandin
