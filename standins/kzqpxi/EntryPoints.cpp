// The 17 entry points of the stand-in PXI library over its model (Model.h).
#include <chrono>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <utility>

#include "Model.h"
#include "errors/ErrorLocation.h"
#include "errors/JsonText.h"

namespace kzqpxistandin {
namespace {

// One entry-point call: holds the model's lock, logs the call and writes its status.
class Call {
public:
    // The lock is taken here and held until the Call is destroyed, so each entry point runs alone
    // against the model, apart from the wait that releases it. The log entry is appended now and
    // completed by finish; arguments past the five slots of kzqpxistandin_Call are dropped.
    Call(const char* entryPoint, std::initializer_list<uint64_t> arguments, kzerr::Status* status)
        : lock_(model().mutex), entryPoint_(entryPoint), status_(status) {
        kzqpxistandin_Call logged{};
        logged.entryPoint = entryPoint;
        for (uint64_t argument : arguments) {
            if (logged.argumentCount < std::size(logged.arguments)) {
                logged.arguments[logged.argumentCount++] = argument;
            }
        }
        // The entry's position, so finish can fill in its result and code later.
        index_ = model().calls.size();
        model().calls.push_back(logged);
        const auto failure = model().failures.find(entryPoint);
        // A switch set by kzqpxistandin_failCall: a negative code fails the call in forcedToFail,
        // a positive one becomes a warning in finish, and 0 means none.
        forced_ = failure != model().failures.end() ? failure->second : 0;
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    Model& state() { return model(); }
    std::unique_lock<std::mutex>& lock() { return lock_; }

    // A switched-on failure: the call ends before its work.
    bool forcedToFail() {
        // Zero or positive switches let the call go on; only a negative one ends it here.
        if (forced_ >= 0) {
            return false;
        }
        fail(forced_, "kzqpxiStandinForcedFailure");
        return true;
    }

    // Remembers the code for the log before writing it to the status record, if there is one.
    void fail(int32_t code, const char* errorConstant, uint64_t handle = 0) {
        code_ = code;
        write(code, errorConstant, handle);
    }

    // The item behind a handle; null, with the call failed, when none is open.
    const Item* item(uint64_t handle) {
        const auto found = model().handles.find(handle);
        if (found == model().handles.end()) {
            // Counted even for calls without a status record, such as a second close.
            ++model().unknownHandleUses;
            fail(KZQPXISTANDIN_ERROR_INVALID_HANDLE, "kzqpxiStandinInvalidHandle", handle);
            return nullptr;
        }
        return &found->second;
    }

    // Containers live in their own map, so an item handle passed here is unknown, and the reverse.
    std::vector<Item>* container(uint64_t handle) {
        const auto found = model().containers.find(handle);
        if (found == model().containers.end()) {
            ++model().unknownHandleUses;
            fail(KZQPXISTANDIN_ERROR_INVALID_HANDLE, "kzqpxiStandinInvalidHandle", handle);
            return nullptr;
        }
        return &found->second;
    }

    uint64_t open(const Item& item) {
        // Items and containers share one counter, so no two handles collide; each call makes a new
        // handle, even for the same item.
        const uint64_t handle = model().nextHandle++;
        model().handles[handle] = item;
        return handle;
    }

    uint64_t openContainer(std::vector<Item> items) {
        const uint64_t handle = model().nextHandle++;
        model().containers[handle] = std::move(items);
        return handle;
    }

    // Ends the call: a switched-on warning after a call that did not fail, then the log entry.
    template <typename Result>
    Result finish(Result result) {
        // The warning is written only when nothing failed, so a real failure keeps its own code.
        // Example: failCall(name, 5) on a call that succeeds leaves status code 5 and logged code
        // 5.
        if (forced_ > 0 && code_ == 0) {
            code_ = forced_;
            write(forced_, "kzqpxiStandinForcedWarning", 0);
        }
        // kzqpxistandin_clearCalls can run while a wait releases the lock, leaving the index past
        // the end.
        if (index_ >= model().calls.size()) {  // the log was cleared meanwhile
            return result;
        }
        kzqpxistandin_Call& logged = model().calls[index_];
        // Text results are logged as 1 or 0 because the log field is an integer.
        if constexpr (std::is_pointer_v<Result>) {
            logged.result = result != nullptr ? 1 : 0;
        } else {
            logged.result = result;
        }
        logged.code = code_;
        return result;
    }

private:
    void write(int32_t code, const char* errorConstant, uint64_t handle) {
        // Without a record, the code reaches only the log.
        if (status_ == nullptr) {
            return;
        }
        const kzerr::ErrorLocation location = {"standins/kzqpxi", __LINE__, "kzqpxi_standin",
                                               errorConstant};
        // When setError returns false, the debug details are left out.
        if (!status_->setError(code, location)) {
            return;
        }
        const kzerr::JsonGrowHandler grow = status_->growHandler();
        // Adds a standin_debug object with the entry point and the handle in decimal, 0 when the
        // failure names none.
        char* position =
            kzerr::JsonText::beginObject(status_->appendPoint(2), "standin_debug", grow);
        position = kzerr::JsonText::addString(position, "entry_point", entryPoint_, grow);
        kzerr::JsonText::addString(position, "handle", std::to_string(handle).c_str(), grow);
    }

    std::unique_lock<std::mutex> lock_;
    const char* entryPoint_;
    kzerr::Status* status_;
    size_t index_ = 0;
    // forced_ is the switched-on code read at construction; code_ is what the call ended with, 0
    // on success.
    int32_t forced_ = 0;
    int32_t code_ = 0;
};

}  // namespace
}  // namespace kzqpxistandin

using kzqpxistandin::Call;
using kzqpxistandin::Item;
using kzqpxistandin::Kind;

extern "C" {

uint64_t kzqpxi_openPXISession(uint32_t version, kzerr::Status* status) {
    Call call("kzqpxi_openPXISession", {version}, status);
    // The forced failure is checked before the version, so it applies to any version.
    if (call.forcedToFail()) {
        return call.finish<uint64_t>(0);
    }
    if (version != 1) {
        call.fail(KZQPXISTANDIN_ERROR_BAD_ARGUMENT, "kzqpxiStandinUnknownVersion");
        return call.finish<uint64_t>(0);
    }
    return call.finish(call.open(Item{}));
}

uint64_t kzqpxi_openChassisByNumber(uint64_t session, uint32_t number, kzerr::Status* status) {
    Call call("kzqpxi_openChassisByNumber", {session, number}, status);
    // A forced failure leaves owner null without looking up the handle, so it does not count as an
    // unknown-handle use.
    const Item* owner = call.forcedToFail() ? nullptr : call.item(session);
    if (owner == nullptr) {
        return call.finish<uint64_t>(0);
    }
    std::vector<Item> chassis;
    // Kind 0 lists chassis only for a session; for any other item the list stays empty and the
    // call ends NOT_FOUND rather than BAD_ARGUMENT.
    kzqpxistandin::itemsOf(call.state(), *owner, 0, chassis);
    for (const Item& one : chassis) {
        if (one.chassis == number) {
            return call.finish(call.open(one));
        }
    }
    call.fail(KZQPXISTANDIN_ERROR_NOT_FOUND, "kzqpxiStandinNotFound", session);
    return call.finish<uint64_t>(0);
}

uint64_t kzqpxi_openSlotByNumber(uint64_t chassis, uint32_t number, kzerr::Status* status) {
    Call call("kzqpxi_openSlotByNumber", {chassis, number}, status);
    const Item* owner = call.forcedToFail() ? nullptr : call.item(chassis);
    if (owner == nullptr) {
        return call.finish<uint64_t>(0);
    }
    std::vector<Item> slots;
    // Kind 0x1000 lists slots only for a chassis; any other item gives an empty list and
    // NOT_FOUND.
    kzqpxistandin::itemsOf(call.state(), *owner, 0x1000, slots);
    for (const Item& one : slots) {
        if (one.slot == number) {
            return call.finish(call.open(one));
        }
    }
    call.fail(KZQPXISTANDIN_ERROR_NOT_FOUND, "kzqpxiStandinNotFound", chassis);
    return call.finish<uint64_t>(0);
}

uint64_t kzqpxi_openDeviceByAddr(uint64_t session, const kzqpxistandin_PCIAddress* address,
                                 kzerr::Status* status) {
    // A null address is replaced by zeros only so the call can be logged; it still fails below.
    const kzqpxistandin_PCIAddress given = address != nullptr ? *address
                                                              : kzqpxistandin_PCIAddress{};
    Call call("kzqpxi_openDeviceByAddr",
              {session, given.leading, given.bus, given.device, given.function}, status);
    const Item* owner = call.forcedToFail() ? nullptr : call.item(session);
    if (owner == nullptr) {
        return call.finish<uint64_t>(0);
    }
    // The handle is checked first, so an unknown session reports INVALID_HANDLE even with a null
    // address.
    if (owner->kind != Kind::session || address == nullptr) {
        call.fail(KZQPXISTANDIN_ERROR_BAD_ARGUMENT, "kzqpxiStandinBadArgument", session);
        return call.finish<uint64_t>(0);
    }
    const auto& table = call.state().table;
    for (size_t row = 0; row < table.size(); ++row) {
        const kzqpxistandin_PCIAddress& at = table[row].address;
        // The leading field is not compared, and the first matching row in the order added wins.
        if (at.bus == given.bus && at.device == given.device && at.function == given.function) {
            return call.finish(
                call.open(Item{Kind::device, table[row].chassis, table[row].slot, row}));
        }
    }
    call.fail(KZQPXISTANDIN_ERROR_NOT_FOUND, "kzqpxiStandinNotFound", session);
    return call.finish<uint64_t>(0);
}

uint64_t kzqpxi_openContainingItem(uint64_t item, uint32_t kind, kzerr::Status* status) {
    Call call("kzqpxi_openContainingItem", {item, kind}, status);
    const Item* inner = call.forcedToFail() ? nullptr : call.item(item);
    if (inner == nullptr) {
        return call.finish<uint64_t>(0);
    }
    Item outer;
    // Fails for sessions and chassis, and for kind 2 on anything but a device.
    if (!kzqpxistandin::containerOf(*inner, kind, outer)) {
        call.fail(KZQPXISTANDIN_ERROR_BAD_ARGUMENT, "kzqpxiStandinBadArgument", item);
        return call.finish<uint64_t>(0);
    }
    return call.finish(call.open(outer));
}

uint32_t kzqpxi_getU32Attribute(uint64_t item, uint32_t id, kzerr::Status* status) {
    Call call("kzqpxi_getU32Attribute", {item, id}, status);
    const Item* owner = call.forcedToFail() ? nullptr : call.item(item);
    if (owner == nullptr) {
        return call.finish<uint32_t>(0);
    }
    uint32_t value = 0;
    // On failure, value stays 0, which is what the caller gets back.
    if (!kzqpxistandin::attributeOf(call.state(), *owner, id, value)) {
        call.fail(KZQPXISTANDIN_ERROR_UNKNOWN_ATTRIBUTE, "kzqpxiStandinUnknownAttribute", item);
    }
    return call.finish(value);
}

const char* kzqpxi_getStringAttribute(uint64_t item, uint32_t id, kzerr::Status* status) {
    Call call("kzqpxi_getStringAttribute", {item, id}, status);
    const Item* owner = call.forcedToFail() ? nullptr : call.item(item);
    if (owner == nullptr) {
        return call.finish<const char*>(nullptr);
    }
    if (id != KZQPXISTANDIN_ATTR_DESCRIPTION) {
        call.fail(KZQPXISTANDIN_ERROR_UNKNOWN_ATTRIBUTE, "kzqpxiStandinUnknownAttribute", item);
        return call.finish<const char*>(nullptr);
    }
    auto& texts = call.state().texts;
    // The set keeps each distinct text alive until reset, so the returned pointer stays valid;
    // equal descriptions share one entry.
    return call.finish(texts.insert(kzqpxistandin::describe(call.state(), *owner)).first->c_str());
}

uint64_t kzqpxi_getItemContainer(uint64_t item, uint32_t kind, kzerr::Status* status) {
    Call call("kzqpxi_getItemContainer", {item, kind}, status);
    const Item* owner = call.forcedToFail() ? nullptr : call.item(item);
    if (owner == nullptr) {
        return call.finish<uint64_t>(0);
    }
    std::vector<Item> items;
    // An empty list is still a success and gives a container with no items.
    if (!kzqpxistandin::itemsOf(call.state(), *owner, kind, items)) {
        call.fail(KZQPXISTANDIN_ERROR_BAD_ARGUMENT, "kzqpxiStandinBadArgument", item);
        return call.finish<uint64_t>(0);
    }
    return call.finish(call.openContainer(std::move(items)));
}

uint64_t kzqpxi_duplicateItemContainer(uint64_t container, kzerr::Status* status) {
    Call call("kzqpxi_duplicateItemContainer", {container}, status);
    const std::vector<Item>* items = call.forcedToFail() ? nullptr : call.container(container);
    if (items == nullptr) {
        return call.finish<uint64_t>(0);
    }
    // The copy has its own items, so destroying either container leaves the other intact.
    return call.finish(call.openContainer(*items));
}

uint64_t kzqpxi_ItemIterator_begin(uint64_t container, kzerr::Status* status) {
    Call call("kzqpxi_ItemIterator_begin", {container}, status);
    // Only checks the container; the start position is always 0.
    if (!call.forcedToFail()) {
        call.container(container);
    }
    return call.finish<uint64_t>(0);
}

uint64_t kzqpxi_ItemIterator_nextItem(uint64_t container, uint64_t* position,
                                      kzerr::Status* status) {
    // The log holds the position as it was before the call.
    Call call("kzqpxi_ItemIterator_nextItem", {container, position != nullptr ? *position : 0},
              status);
    const std::vector<Item>* items = call.forcedToFail() ? nullptr : call.container(container);
    if (items == nullptr) {
        return call.finish<uint64_t>(0);
    }
    // Positions run from 0 to size - 1. Example: with three items, position 2 opens the third item
    // and becomes 3; a further call with 3 fails.
    if (position == nullptr || *position >= items->size()) {
        call.fail(KZQPXISTANDIN_ERROR_BAD_ARGUMENT, "kzqpxiStandinBadArgument", container);
        return call.finish<uint64_t>(0);
    }
    // Each item is opened as a new handle, which the caller must close.
    const uint64_t handle = call.open((*items)[*position]);
    ++*position;
    return call.finish(handle);
}

uint64_t kzqpxi_ItemIterator_end(uint64_t container, kzerr::Status* status) {
    Call call("kzqpxi_ItemIterator_end", {container}, status);
    const std::vector<Item>* items = call.forcedToFail() ? nullptr : call.container(container);
    // The end is the item count, or 0 when the call was forced to fail or the container is
    // unknown.
    return call.finish<uint64_t>(items != nullptr ? items->size() : 0);
}

void kzqpxi_destroyItemContainer(uint64_t container) {
    // No status record, so an outcome reaches only the log and the unknown-handle count. This
    // entry point skips forcedToFail, so a negative switch does not stop it.
    Call call("kzqpxi_destroyItemContainer", {container}, nullptr);
    if (call.container(container) != nullptr) {
        call.state().containers.erase(container);
    }
    call.finish<uint64_t>(0);
}

uint64_t kzqpxi_duplicate(uint64_t item, kzerr::Status* status) {
    Call call("kzqpxi_duplicate", {item}, status);
    const Item* original = call.forcedToFail() ? nullptr : call.item(item);
    if (original == nullptr) {
        return call.finish<uint64_t>(0);
    }
    const Item copy = *original;
    return call.finish(call.open(copy));
}

void kzqpxi_close(uint64_t item) {
    Call call("kzqpxi_close", {item}, nullptr);
    // Like destroy, this skips forcedToFail; a second close finds nothing and only counts as an
    // unknown-handle use.
    if (call.item(item) != nullptr) {
        call.state().handles.erase(item);
    }
    call.finish<uint64_t>(0);
}

uint32_t kzqpxi_waitForSessionInvalidation(uint64_t session, uint32_t milliseconds,
                                           kzerr::Status* status) {
    Call call("kzqpxi_waitForSessionInvalidation", {session, milliseconds}, status);
    const Item* owner = call.forcedToFail() ? nullptr : call.item(session);
    if (owner == nullptr) {
        return call.finish<uint32_t>(0);
    }
    // wait_for releases the model lock while waiting, which lets kzqpxi_cancelWaitForInvalidation
    // and other calls run meanwhile; the predicate guards against spurious wakeups.
    auto& cancelled = call.state().cancelledWaits;
    const bool ended = call.state().cancelled.wait_for(
        call.lock(), std::chrono::milliseconds(milliseconds),
        [&] { return cancelled.count(session) != 0; });
    // Clearing the mark makes a later wait on the same session wait again; ended is true only if a
    // cancel arrived before the timeout.
    cancelled.erase(session);
    return call.finish<uint32_t>(ended ? 1 : 0);
}

#ifndef KZQPXI_STANDIN_WITHOUT_CANCEL
void kzqpxi_cancelWaitForInvalidation(uint64_t session) {
    Call call("kzqpxi_cancelWaitForInvalidation", {session}, nullptr);
    if (call.item(session) != nullptr) {
        // The mark stays until a wait consumes it, so a cancel made before the wait makes the next
        // wait end at once.
        call.state().cancelledWaits.insert(session);
        // Wakes every waiter; each checks the set for its own session.
        call.state().cancelled.notify_all();
    }
    call.finish<uint64_t>(0);
}
#endif
}
