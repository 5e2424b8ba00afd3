#pragma once

// The plug-in's way to the core library: loaded by file name for one call, every function
// resolved, the call made, the library closed again on every path.

#include <memory>

#include "kzdynlib/AutoLibWithInterface.h"
#include "kzswitch_sae/kzhx6_wrapper/KZHX6SessionlessDelayLoadWrapper.h"
#include "kzswitch_sae/kzhx6_wrapper/KZHX6SessionlessLibrary.h"

namespace kzhx6_wrapper {

// The file the loader is asked for.
inline constexpr char kCoreLibraryFile[] = "libkzhx6.so";

using CoreLibrary = kzdynlib::AutoLibWithInterface<KZHX6SessionlessLibrary>;

// Loads the core library and resolves all twenty functions. Raises kzerr::Exception -52005
// naming the file when it cannot be loaded, or naming the first missing function (the library
// is closed again); nothing of the library is called then.
std::unique_ptr<CoreLibrary> loadCoreLibrary();

// Runs operation(wrapper) on a freshly loaded core library and closes it afterwards, also when
// the operation throws.
template <typename Operation>
void withCoreLibrary(Operation&& operation) {
    const std::unique_ptr<CoreLibrary> library = loadCoreLibrary();
    KZHX6SessionlessDelayLoadWrapper wrapper(library->library());
    operation(wrapper);
}

// Resets the module to the topology (its switch state is made anew for it).
void resetModule(const char* interfacePath, const char* topology);
// Has the driver run the module's self-test.
void selfTestModule(const char* interfacePath);

}  // namespace kzhx6_wrapper
