#pragma once

// The log of engine calls and the failures that tests inject into them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "Texts.h"
#include "ivi/IviStandin.h"

namespace ivistandin {

struct Call {
    Call(const char* name, ViSession session);

    void setChannel(ViConstString name);
    void setValue(ViConstString text);
    void setValue(const std::string& text) { value = text; }
    template <typename T>
    void setNumber(T number) {
        if constexpr (std::is_floating_point_v<T>) {
            value = numberText(static_cast<double>(number));
        } else {
            value = numberText(static_cast<long long>(number));
        }
    }

    // The engine function's own name: a literal that lives as long as the library.
    const char* function;
    ViSession vi;
    std::optional<std::string> channel;
    ViAttr attributeId = 0;
    ViInt32 flags = 0;
    ViInt32 bufferSize = 0;
    ViStatus primaryError = 0;
    ViStatus secondaryError = 0;
    std::optional<std::string> value;
    std::string optionString;
    ViStatus result = VI_SUCCESS;
    // Order in which the calls began; 0 while logging is off.
    uint64_t sequence;
};

// Whether calls are logged at all; reading it costs no lock.
bool callLogging();
void setCallLogging(bool logging);
void logCall(Call&& call);
void clearCalls();
ViInt32 callCount();
// Runs visit on the call at index under the log's lock; false when there is none.
bool visitCall(ViInt32 index, const std::function<void(const Call&)>& visit);

// Whether function names one of the engine functions that can be made to fail.
bool isFailableFunction(const std::string& function);
void injectFailure(const std::string& function, ViInt32 count, ViStatus code);
void clearInjectedFailures();
// The number of functions with an injected failure waiting.
extern std::atomic<size_t> armedInjections;

// The code injected for the next call of function, used up by this call.
std::optional<ViStatus> takeArmedFailure(const char* function);

// takeArmedFailure, and no call at all while nothing is armed, which is every call outside the
// tests that inject.
inline std::optional<ViStatus> takeInjectedFailure(const char* function) {
    if (armedInjections.load(std::memory_order_acquire) == 0) {
        return std::nullopt;
    }
    return takeArmedFailure(function);
}

}  // namespace ivistandin
