// Entry points of the stand-in service and its test hooks.
#include <algorithm>
#include <new>

#include "kzsysapi/Standin.h"
#include "kzsysapi/StandinSysApi.h"

// Exports each entry point under its unmangled C name with default visibility, so the loader can
// resolve it from the shared library.
#define KZSYSAPI_EXPORT extern "C" __attribute__((visibility("default")))

namespace kzsysapistandin {

// A function-local static, so the state is built on first use and one instance is shared by every
// thread and every object of the process.
Faults& faults() {
    static Faults instance;
    return instance;
}

namespace {

// which is 0 for kzsysInstantiateFramework2 and 1 for kzsysInstantiateFramework3. The call is
// counted before any injected failure, so failed calls count too.
HRESULT instantiate(int which, IpqSysFramework** framework) {
    if (framework == nullptr) {
        return kzcom::kE_POINTER;
    }
    *framework = nullptr;
    Faults& state = faults();
    ++state.instantiations[which];
    // fetch_sub returns the old count: with times 2, the first two calls see 2 and 1 and fail with
    // *framework still null, and the third sees 0 and goes on.
    if (state.instantiateFailures[which].fetch_sub(1) > 0) {
        return state.instantiateResult[which];
    }
    // Each passing call has just decremented the count below zero; putting it back to 0 keeps it
    // from drifting further negative across many calls.
    state.instantiateFailures[which] = 0;
    // An allocation failure while building the framework is reported as E_OUTOFMEMORY rather than
    // escaping through the C entry point.
    try {
        *framework = createFramework();
    } catch (const std::bad_alloc&) {
        return kzcom::kE_OUTOFMEMORY;
    }
    return kzcom::kS_OK;
}

// Maps the hooks' which argument to a slot: 3 selects slot 1, and 2 or any other value selects
// slot 0.
int slotOf(int32_t which) { return which == 3 ? 1 : 0; }

}  // namespace

}  // namespace kzsysapistandin

using kzsysapistandin::faults;

KZSYSAPI_EXPORT HRESULT kzsysInstantiateFramework2(int32_t, int32_t, IpqSysFramework** framework) {
    return kzsysapistandin::instantiate(0, framework);
}

KZSYSAPI_EXPORT HRESULT kzsysInstantiateFramework3(int32_t, int32_t, int32_t, const wchar_t*,
                                                   IpqSysFramework** framework) {
    return kzsysapistandin::instantiate(1, framework);
}

// Collections are not served by the stand-in.
KZSYSAPI_EXPORT HRESULT kzsysCreatePropertyBagCollection(IpqSysPropertyBagCollection** collection) {
    // The out pointer is still required and cleared, even though no collection is ever made.
    if (collection == nullptr) {
        return kzcom::kE_POINTER;
    }
    *collection = nullptr;
    return kzcom::kE_NOTIMPL;
}

KZSYSAPI_EXPORT int32_t kzsysapistandin_liveObjects(void) { return faults().liveObjects; }

KZSYSAPI_EXPORT void kzsysapistandin_failInstantiate(int32_t which, int32_t result,
                                                     int32_t times) {
    const int slot = kzsysapistandin::slotOf(which);
    faults().instantiateResult[slot] = result;
    faults().instantiateFailures[slot] = times;
}

KZSYSAPI_EXPORT int32_t kzsysapistandin_instantiations(int32_t which) {
    return faults().instantiations[kzsysapistandin::slotOf(which)];
}

KZSYSAPI_EXPORT void kzsysapistandin_failSearch(int32_t result) { faults().searchResult = result; }

KZSYSAPI_EXPORT void kzsysapistandin_holdSearches(const char* gate) {
    std::lock_guard<std::mutex> lock(faults().gateMutex);
    faults().searchGate = gate != nullptr ? gate : "";
}

KZSYSAPI_EXPORT void kzsysapistandin_failTagRead(uint32_t tag, int32_t result) {
    // Clearing the result before switching the tag keeps a concurrent bag read from pairing the
    // new tag with the previous result; reads see 0 and pass until the new result is stored.
    faults().tagResult = 0;
    faults().failedTag = tag;
    faults().tagResult = result;
}

KZSYSAPI_EXPORT void kzsysapistandin_failSetString(uint32_t tag, int32_t result) {
    // Same ordering as in kzsysapistandin_failTagRead, applied to concurrent SetString calls.
    faults().setResult = 0;
    faults().failedSetTag = tag;
    faults().setResult = result;
}

KZSYSAPI_EXPORT int32_t kzsysapistandin_notificationHandlers(void) {
    std::lock_guard<std::mutex> lock(faults().handlersMutex);
    return static_cast<int32_t>(faults().handlers.size());
}

KZSYSAPI_EXPORT int32_t kzsysapistandin_lastFilterText(uint32_t tag, wchar_t* text,
                                                       int32_t size) {
    std::lock_guard<std::mutex> lock(faults().filterMutex);
    const auto found = faults().lastFilter.find(tag);
    if (found == faults().lastFilter.end()) {
        return -1;
    }
    const std::wstring& value = found->second.text;
    // With text null or size 0 only the length is reported, so a caller can size its buffer first.
    if (text != nullptr && size > 0) {
        // A stored L"abc" with size 2 copies L"a" and a NUL, yet the call returns 3, so a result
        // not below size shows the text was cut.
        const size_t copied = std::min(value.size(), static_cast<size_t>(size - 1));
        std::copy_n(value.begin(), copied, text);
        text[copied] = L'\0';
    }
    return static_cast<int32_t>(value.size());
}

// Handlers and the last filter are cleared under their own mutexes. The injected results, failure
// counts and instantiation counts are zeroed, while the search gate, the failed tags and the
// live-object count are left as they are.
KZSYSAPI_EXPORT void kzsysapistandin_reset(void) {
    kzsysapistandin::Faults& state = faults();
    {
        std::lock_guard<std::mutex> lock(state.handlersMutex);
        state.handlers.clear();
    }
    {
        std::lock_guard<std::mutex> lock(state.filterMutex);
        state.lastFilter.clear();
    }
    state.searchResult = 0;
    state.tagResult = 0;
    state.setResult = 0;
    for (int slot = 0; slot < 2; ++slot) {
        state.instantiateFailures[slot] = 0;
        state.instantiateResult[slot] = 0;
        state.instantiations[slot] = 0;
    }
}
