/*
 * Serves as a fake core library whose every function records its call and answers through a status
 * record. A process-wide State, guarded by one mutex, holds the code to answer with, the details
 * to attach and the log of calls. answer, reached through logAndAnswer in State.h, first appends
 * to the log and then sets the status. The extern "C" functions set the answer, clear everything
 * and read the log back. The configured answer stays until kzhx6fake_answer or kzhx6fake_reset
 * changes it.
 */
#include "State.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Kzhx6Fake.h"
#include "errors/ErrorLocation.h"
#include "errors/Status.h"

namespace kzhx6fake {
namespace {

struct State {
    std::mutex mutex;
    int32_t code = 0;
    bool ownDetails = true;
    std::string details;
    std::vector<std::string> calls;  // fields ended by 0x1F
};

State& state() {
    static State instance;
    return instance;
}

}  // namespace

int32_t answer(const char* function, const std::vector<std::string>& arguments,
               kzerr_Status* record) {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Example: function "f" with rendered arguments "1" and "x" is logged as f, 1 and x, each
    // followed by 0x1F.
    std::string call = std::string(function) + '\x1f';
    for (const std::string& argument : arguments) {
        call += argument + '\x1f';
    }
    state().calls.push_back(std::move(call));

    if (record == nullptr) {
        return state().code;
    }
    auto* status = reinterpret_cast<kzerr::Status*>(record);
    // An error already in the record wins: its code is returned unchanged and nothing is merged
    // into it.
    if (status->isError()) {
        return status->code;
    }
    if (state().code == 0) {
        return status->code;
    }
    kzerr::Status chosen;
    // With details given to kzhx6fake_answer, the code is set directly and that text is attached
    // as JSON; otherwise setError builds the details from this file's location.
    if (state().ownDetails) {
        const kzerr::ErrorLocation location = {"standins/kzhx6fake", __LINE__, "kzhx6_fake",
                                               "kzhx6FakeChosenCode"};
        chosen.setError(state().code, location);
    } else {
        chosen.code = state().code;
        chosen.setJson(state().details.c_str());
    }
    status->merge(chosen);
    chosen.release();
    return status->code;
}

}  // namespace kzhx6fake

extern "C" {

void kzhx6fake_answer(int32_t code, const char* details) {
    auto& state = kzhx6fake::state();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.code = code;
    // A null details text means the answer carries its own generated details.
    state.ownDetails = details == nullptr;
    state.details = details != nullptr ? details : "";
}

void kzhx6fake_reset(void) {
    auto& state = kzhx6fake::state();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.code = 0;
    state.ownDetails = true;
    state.details.clear();
    state.calls.clear();
}

int32_t kzhx6fake_callCount(void) {
    auto& state = kzhx6fake::state();
    std::lock_guard<std::mutex> lock(state.mutex);
    return static_cast<int32_t>(state.calls.size());
}

int32_t kzhx6fake_getCall(int32_t index, char* buffer, int32_t size) {
    auto& state = kzhx6fake::state();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (index < 0 || static_cast<size_t>(index) >= state.calls.size()) {
        return 0;
    }
    const std::string& call = state.calls[static_cast<size_t>(index)];
    if (buffer != nullptr && size > 0) {
        // Copies at most size - 1 bytes and always terminates; the result is the full length plus
        // one, so a larger buffer can be retried. Example: a 4-byte entry into a 3-byte buffer
        // copies 2 bytes and returns 5.
        const size_t copied = std::min(call.size(), static_cast<size_t>(size) - 1);
        std::memcpy(buffer, call.data(), copied);
        buffer[copied] = '\0';
    }
    return static_cast<int32_t>(call.size() + 1);
}
}
