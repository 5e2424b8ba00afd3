#pragma once

// The frame of every engine function: it logs the call, answers an injected failure, and lets
// no exception out.

#include <new>

#include "CallLog.h"

namespace ivistandin {

// describe(Call&) records the arguments; body(Call&) does the work and may record what it
// delivered. An injected error replaces the work; an injected warning replaces a success.
template <typename Describe, typename Body>
ViStatus engineCall(const char* function, ViSession vi, Describe describe, Body body) noexcept {
    try {
        Call call(function, vi);
        if (call.sequence != 0) {
            describe(call);
        }
        const auto injected = takeInjectedFailure(call.function);
        if (injected && *injected < 0) {
            call.result = *injected;
        } else {
            try {
                call.result = body(call);
            } catch (const std::bad_alloc&) {
                call.result = IVISTANDIN_ERROR_OUT_OF_MEMORY;
            } catch (...) {
                call.result = IVISTANDIN_ERROR_INTERNAL;
            }
            if (injected && *injected > 0 && call.result == VI_SUCCESS) {
                call.result = *injected;
            }
        }
        const ViStatus result = call.result;
        logCall(std::move(call));
        return result;
    } catch (const std::bad_alloc&) {
        return IVISTANDIN_ERROR_OUT_OF_MEMORY;
    } catch (...) {
        return IVISTANDIN_ERROR_INTERNAL;
    }
}

// The frame of the test hooks: no log, no injection.
template <typename Body>
ViStatus hookCall(Body body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return IVISTANDIN_ERROR_OUT_OF_MEMORY;
    } catch (...) {
        return IVISTANDIN_ERROR_INTERNAL;
    }
}

}  // namespace ivistandin
