#pragma once

// Stand-in for the PXI query library libkzqpxi.so.1 (never installed): its 17 entry points over
// a table of PCI addresses with their chassis and slot, and test hooks under kzqpxistandin_.
// A program that links it has it loaded before anything asks the loader for libkzqpxi.so.1, so
// such a request gets this image. A second build in the folder "withoutCancel" lacks
// kzqpxi_cancelWaitForInvalidation.
//
// What the stand-in does where the library's behaviour is left open:
// - Items: one session kind; a chassis for every chassis number in the table, its slots for the
//   slot numbers there and one trigger bridge; a slot's devices are the table's rows for it, in
//   the order they were added.
// - Handles and containers count up from 0x1000 and are never reused, also across a reset.
//   Every open, duplicate and nextItem gives a new handle that must be closed once.
// - Attributes: 0x1000 the chassis number (every item but a session), 0x2008 the slot number
//   (slots and devices), 0x3000 to 0x3002 the bus, device and function number (devices);
//   KZQPXISTANDIN_ATTR_DESCRIPTION a text naming the item, valid until the next reset.
// - Container kinds: 0 the chassis of a session, 0x1000 the slots and 0x1001 the trigger bridges
//   of a chassis, 0x2000 the devices of a slot. Containing-item kinds: 1 chassis, 2 slot.
// - kzqpxi_openPXISession takes only version 1. The leading field of a PCI address is logged
//   and otherwise ignored.
// - kzqpxi_waitForSessionInvalidation waits at most the given number of milliseconds and
//   answers 0, or 1 when kzqpxi_cancelWaitForInvalidation on the session ended the wait.
// - Errors are written into the caller's status record with details {"error_constant", "file",
//   "line", "component": "kzqpxi_standin", "standin_debug": {"entry_point", "handle"}}.

#include <cstdint>
#include <vector>

#include "errors/Status.h"

// Codes of the stand-in.
#define KZQPXISTANDIN_ERROR_INVALID_HANDLE (-380001)
#define KZQPXISTANDIN_ERROR_NOT_FOUND (-380002)
#define KZQPXISTANDIN_ERROR_UNKNOWN_ATTRIBUTE (-380003)
#define KZQPXISTANDIN_ERROR_BAD_ARGUMENT (-380004)

#define KZQPXISTANDIN_ATTR_DESCRIPTION 0x0F00u

// Declared visible, so that the library's hidden default leaves these exported.
#pragma GCC visibility push(default)
extern "C" {

// The PCI address record of the library.
struct kzqpxistandin_PCIAddress {
    uint32_t leading;
    uint32_t bus;
    uint32_t device;
    uint32_t function;
};

// ---- Entry points, in the order the binding resolves them -------------------------------------
uint64_t kzqpxi_openPXISession(uint32_t version, kzerr::Status* status);
uint64_t kzqpxi_openChassisByNumber(uint64_t session, uint32_t number, kzerr::Status* status);
uint64_t kzqpxi_openSlotByNumber(uint64_t chassis, uint32_t number, kzerr::Status* status);
uint64_t kzqpxi_openDeviceByAddr(uint64_t session, const kzqpxistandin_PCIAddress* address,
                                 kzerr::Status* status);
uint64_t kzqpxi_openContainingItem(uint64_t item, uint32_t kind, kzerr::Status* status);
uint32_t kzqpxi_getU32Attribute(uint64_t item, uint32_t id, kzerr::Status* status);
const char* kzqpxi_getStringAttribute(uint64_t item, uint32_t id, kzerr::Status* status);
uint64_t kzqpxi_getItemContainer(uint64_t item, uint32_t kind, kzerr::Status* status);
uint64_t kzqpxi_duplicateItemContainer(uint64_t container, kzerr::Status* status);
uint64_t kzqpxi_ItemIterator_begin(uint64_t container, kzerr::Status* status);
uint64_t kzqpxi_ItemIterator_nextItem(uint64_t container, uint64_t* position,
                                      kzerr::Status* status);
uint64_t kzqpxi_ItemIterator_end(uint64_t container, kzerr::Status* status);
void kzqpxi_destroyItemContainer(uint64_t container);
uint64_t kzqpxi_duplicate(uint64_t item, kzerr::Status* status);
void kzqpxi_close(uint64_t item);
uint32_t kzqpxi_waitForSessionInvalidation(uint64_t session, uint32_t milliseconds,
                                           kzerr::Status* status);
void kzqpxi_cancelWaitForInvalidation(uint64_t session);

// ---- Test hooks ---------------------------------------------------------------------------------

// Forgets the table, the call log, the failure switches and every open handle and container.
void kzqpxistandin_reset(void);
// A device of the table: its PCI address and where it sits.
void kzqpxistandin_addDevice(uint32_t bus, uint32_t device, uint32_t function, uint32_t chassis,
                             uint32_t slot);
// Every later call of the entry point (its full name) ends with this code: a negative code fails
// it before it does anything (results 0 or null, no handle made), a positive one is a warning
// after it did its work. 0 switches the entry point back.
void kzqpxistandin_failCall(const char* entryPoint, int32_t code);

// One entry-point call. Arguments leave out the status record; a PCI address counts as its four
// fields and a position as its value before the call.
struct kzqpxistandin_Call {
    const char* entryPoint;  // stays valid while the library is loaded
    uint32_t argumentCount;
    uint64_t arguments[5];
    uint64_t result;  // a text result counts as 1 when given, 0 when null
    int32_t code;     // what the call set in the status record
};
int32_t kzqpxistandin_callCount(void);
// 0, or -1 for an index out of range.
int32_t kzqpxistandin_getCall(int32_t index, kzqpxistandin_Call* call);
void kzqpxistandin_clearCalls(void);

// Handles and containers made and not yet closed or destroyed.
int32_t kzqpxistandin_openHandles(void);
int32_t kzqpxistandin_openContainers(void);
// Calls, counting those without a status record, that named a handle or container that is not
// open (a second close, for one).
int32_t kzqpxistandin_unknownHandleUses(void);
}
#pragma GCC visibility pop

namespace kzqpxistandin {

inline std::vector<kzqpxistandin_Call> calls() {
    std::vector<kzqpxistandin_Call> all(static_cast<size_t>(kzqpxistandin_callCount()));
    for (size_t index = 0; index < all.size(); ++index) {
        kzqpxistandin_getCall(static_cast<int32_t>(index), &all[index]);
    }
    return all;
}

}  // namespace kzqpxistandin
