/*
 * Loads the core library for a single operation and runs reset or self-test through the wrapper;
 * each call loads, resolves and closes the library anew.
 */
#include "kzswitch_sae/kzhx6_wrapper/CoreLibrary.h"

#include <dlfcn.h>

#include "errors/Exception.h"
#include "errors/ScopedStatus.h"
#include "kzdynlib/DynamicLibrary.h"

namespace kzhx6_wrapper {

std::unique_ptr<CoreLibrary> loadCoreLibrary() {
    kzerr::ScopedStatus status;
    void* handle = kzdynlib::kzdynlib_load(kCoreLibraryFile, RTLD_NOW | RTLD_GLOBAL, status);
    if (status.isError()) {
        kzerr::throwStatus(std::move(status));
    }
    // Owned from here on, so that a missing name closes it again.
    std::unique_ptr<CoreLibrary> library;
    try {
        // Until the CoreLibrary holds the handle, a failure here would leave it open, so the catch
        // closes it by hand and rethrows.
        library = std::make_unique<CoreLibrary>(handle);
    } catch (...) {
        ::dlclose(handle);
        throw;
    }
    library->library().resolve(handle, status);
    if (status.isError()) {
        kzerr::throwStatus(std::move(status));
    }
    return library;
}

void resetModule(const char* interfacePath, const char* topology) {
    // The lambda captures the arguments by reference, and they are used only before
    // withCoreLibrary returns.
    withCoreLibrary([&](KZHX6SessionlessDelayLoadWrapper& core) {
        core.reset(interfacePath, topology);
    });
}

void selfTestModule(const char* interfacePath) {
    withCoreLibrary(
        [&](KZHX6SessionlessDelayLoadWrapper& core) { core.selfTest(interfacePath); });
}

}  // namespace kzhx6_wrapper
