// Test hooks of the stand-in PXI library (StandinQpxi.h).
#include "Model.h"

using kzqpxistandin::model;

extern "C" {

// Leaves nextHandle alone, so handles keep counting up across resets and an old handle never names
// a new item. Pending cancels are forgotten too.
void kzqpxistandin_reset(void) {
    auto& state = model();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.table.clear();
    state.handles.clear();
    state.containers.clear();
    state.failures.clear();
    state.calls.clear();
    state.texts.clear();
    state.cancelledWaits.clear();
    state.unknownHandleUses = 0;
}

void kzqpxistandin_addDevice(uint32_t bus, uint32_t device, uint32_t function, uint32_t chassis,
                             uint32_t slot) {
    auto& state = model();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The leading field of the address is always 0; rows keep the order added, which becomes the
    // order of devices within a slot.
    state.table.push_back({{0, bus, device, function}, chassis, slot});
}

void kzqpxistandin_failCall(const char* entryPoint, int32_t code) {
    auto& state = model();
    std::lock_guard<std::mutex> lock(state.mutex);
    // 0 removes the switch instead of storing it; Call treats a missing switch as 0.
    if (code == 0) {
        state.failures.erase(entryPoint);
    } else {
        state.failures[entryPoint] = code;
    }
}

int32_t kzqpxistandin_callCount(void) {
    auto& state = model();
    std::lock_guard<std::mutex> lock(state.mutex);
    return static_cast<int32_t>(state.calls.size());
}

int32_t kzqpxistandin_getCall(int32_t index, kzqpxistandin_Call* call) {
    auto& state = model();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A null output also gives -1.
    if (index < 0 || static_cast<size_t>(index) >= state.calls.size() || call == nullptr) {
        return -1;
    }
    *call = state.calls[static_cast<size_t>(index)];
    return 0;
}

void kzqpxistandin_clearCalls(void) {
    auto& state = model();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Only the log is cleared; handles, containers and switches stay.
    state.calls.clear();
}

int32_t kzqpxistandin_openHandles(void) {
    auto& state = model();
    std::lock_guard<std::mutex> lock(state.mutex);
    return static_cast<int32_t>(state.handles.size());
}

int32_t kzqpxistandin_openContainers(void) {
    auto& state = model();
    std::lock_guard<std::mutex> lock(state.mutex);
    return static_cast<int32_t>(state.containers.size());
}

int32_t kzqpxistandin_unknownHandleUses(void) {
    auto& state = model();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.unknownHandleUses;
}
}
