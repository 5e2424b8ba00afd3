/*
 * Keeps one process-wide log of engine calls, sorted by the order in which the calls began, and a
 * per-function table of injected failures. A Call takes its sequence number from an atomic counter
 * when it is built. logCall then places it by that number, so a call that ends after the calls its
 * callbacks made still lands before them. injectFailure arms a code with a count, and
 * takeArmedFailure uses it up one call at a time. armedInjections mirrors the table's size so that
 * takeInjectedFailure can skip the lock when nothing is armed.
 */
#include "CallLog.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

namespace ivistandin {

namespace {

// Starts at 1 because sequence 0 marks an unlogged call. fetch_add gives each logged call its own
// number, even across threads.
std::atomic<uint64_t> nextSequence{1};
// On by default, so calls are logged until a test turns logging off.
std::atomic<bool> logging{true};

struct Log {
    std::mutex mutex;
    std::vector<Call> calls;
};

// A function-local static, built on first use; C++ makes that first construction thread-safe.
Log& theLog() {
    static Log log;
    return log;
}

// count is the number of calls still to fail. A negative code replaces the work, and a positive
// one replaces only a success.
struct Injection {
    ViInt32 count;
    ViStatus code;
};

struct Injections {
    std::mutex mutex;
    // std::less<> allows lookups by std::string_view, as takeArmedFailure does, without building a
    // std::string.
    std::map<std::string, Injection, std::less<>> byFunction;
};

Injections& theInjections() {
    static Injections injections;
    return injections;
}

}  // namespace

// byFunction's size, written under its mutex, read without it.
std::atomic<size_t> armedInjections{0};

// Logging is sampled once, here. A call that began while logging was off keeps sequence 0, and
// logCall drops it even if logging is turned on before the call ends.
Call::Call(const char* name, ViSession session)
    : function(name), vi(session), sequence(callLogging() ? nextSequence.fetch_add(1) : 0) {}

void Call::setChannel(ViConstString name) {
    if (name != nullptr) {
        channel = name;
    }
}

void Call::setValue(ViConstString text) {
    if (text != nullptr) {
        value = text;
    }
}

bool callLogging() {
    return logging.load(std::memory_order_relaxed);
}

void setCallLogging(bool on) {
    logging.store(on, std::memory_order_relaxed);
}

void logCall(Call&& call) {
    if (call.sequence == 0) {
        return;
    }
    Log& log = theLog();
    std::lock_guard<std::mutex> hold(log.mutex);
    // Calls mostly end in the order they began: append without searching.
    if (log.calls.empty() || log.calls.back().sequence < call.sequence) {
        log.calls.push_back(std::move(call));
        return;
    }
    // A call that ran callbacks ends after the calls made from them but began before them.
    const auto place = std::upper_bound(
        log.calls.begin(), log.calls.end(), call.sequence,
        [](uint64_t sequence, const Call& logged) { return sequence < logged.sequence; });
    log.calls.insert(place, std::move(call));
}

void clearCalls() {
    Log& log = theLog();
    std::lock_guard<std::mutex> hold(log.mutex);
    // The sequence counter is not reset, so numbers keep rising across clears. The new log stays
    // sorted.
    log.calls.clear();
}

ViInt32 callCount() {
    Log& log = theLog();
    std::lock_guard<std::mutex> hold(log.mutex);
    return static_cast<ViInt32>(log.calls.size());
}

bool visitCall(ViInt32 index, const std::function<void(const Call&)>& visit) {
    Log& log = theLog();
    std::lock_guard<std::mutex> hold(log.mutex);
    // A negative index or one at or past the end returns false without running visit.
    if (index < 0 || static_cast<size_t>(index) >= log.calls.size()) {
        return false;
    }
    // visit runs while the log's mutex is held. That std::mutex is not recursive, so visit must
    // not call any log function.
    visit(log.calls[static_cast<size_t>(index)]);
    return true;
}

bool isFailableFunction(const std::string& function) {
    static const std::set<std::string> names = {
        "Ivi_SpecificDriverNew",
        "Ivi_ApplyDefaultSetup",
        "Ivi_Dispose",
        "Ivi_LockSession",
        "Ivi_UnlockSession",
        "Ivi_GetInfoFromResourceName",
        "Ivi_BuildChannelTable",
        "Ivi_CoerceChannelName",
        "Ivi_GetNthChannelString",
        "Ivi_GetUserChannelName",
        "Ivi_AddAttributeViInt32",
        "Ivi_AddAttributeViReal64",
        "Ivi_AddAttributeViString",
        "Ivi_AddAttributeViBoolean",
        "Ivi_DeleteAttribute",
        "Ivi_SetAttrReadCallbackViString",
        "Ivi_SetAttrReadCallbackViBoolean",
        "Ivi_SetAttrWriteCallbackViBoolean",
        "Ivi_SetAttributeViInt32",
        "Ivi_SetAttributeViReal64",
        "Ivi_SetAttributeViString",
        "Ivi_SetAttributeViBoolean",
        "Ivi_SetAttributeViSession",
        "Ivi_CheckAttributeViInt32",
        "Ivi_CheckAttributeViReal64",
        "Ivi_CheckAttributeViString",
        "Ivi_CheckAttributeViBoolean",
        "Ivi_CheckAttributeViSession",
        "Ivi_GetAttributeViInt32",
        "Ivi_GetAttributeViReal64",
        "Ivi_GetAttributeViString",
        "Ivi_GetAttributeViBoolean",
        "Ivi_GetAttributeViSession",
        "Ivi_InvalidateAllAttributes",
        "Ivi_SetValInStringCallback",
        "Ivi_GetNextCoercionString",
        "Ivi_GetNextInterchangeCheckString",
        "Ivi_ClearInterchangeWarnings",
        "Ivi_ResetInterchangeCheck",
        "Ivi_SetErrorInfo",
        "Ivi_GetErrorInfo",
        "Ivi_ClearErrorInfo",
        "Ivi_ParamPositionError",
    };
    // Exact, case-sensitive match against the fixed set of names.
    return names.count(function) != 0;
}

void injectFailure(const std::string& function, ViInt32 count, ViStatus code) {
    Injections& injections = theInjections();
    std::lock_guard<std::mutex> hold(injections.mutex);
    // A count of zero or below disarms the function. Arming it again replaces both the count and
    // the code rather than adding to them.
    if (count <= 0) {
        injections.byFunction.erase(function);
    } else {
        injections.byFunction[function] = Injection{count, code};
    }
    // Updated while the mutex is held, so it always matches the table after each change.
    armedInjections.store(injections.byFunction.size());
}

void clearInjectedFailures() {
    Injections& injections = theInjections();
    std::lock_guard<std::mutex> hold(injections.mutex);
    injections.byFunction.clear();
    armedInjections.store(0);
}

// Example: armed with count 2, the first two calls get the code, the entry is erased, and the
// third call gets nullopt. function must not be null, since it builds a string_view.
std::optional<ViStatus> takeArmedFailure(const char* function) {
    Injections& injections = theInjections();
    std::lock_guard<std::mutex> hold(injections.mutex);
    const auto found = injections.byFunction.find(std::string_view(function));
    if (found == injections.byFunction.end()) {
        return std::nullopt;
    }
    const ViStatus code = found->second.code;
    if (--found->second.count == 0) {
        injections.byFunction.erase(found);
        armedInjections.store(injections.byFunction.size());
    }
    return code;
}

}  // namespace ivistandin
