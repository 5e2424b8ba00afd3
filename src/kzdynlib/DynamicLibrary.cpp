/*
 * Wraps dlopen, dlsym and dlclose so that failures are recorded in a kzerr::Status and not only in
 * the thread's dlerror state. Load and lookup do nothing when the status already holds an error,
 * and they clear dlerror before calling. On a null result they call reportFailure, which writes
 * code -52005, a "kzdynlib_debug" object and an "internal_error" object carrying the dlerror text.
 */
#include "kzdynlib/DynamicLibrary.h"

#include <dlfcn.h>

#include "errors/JsonText.h"
#include "kzvold/StatusCodes.h"

namespace kzdynlib {
namespace {

// Fixed places named in the details of a failed load or symbol lookup.
const kzerr::ErrorLocation kLoadLocation = {"kzdynlib/dynload", 65, nKZVOLDS100::kComponentName,
                                            "kzvolderr_invalidParameter"};
const kzerr::ErrorLocation kSymbolLocation = {"kzdynlib/dynload", 140, nKZVOLDS100::kComponentName,
                                              "kzvolderr_invalidParameter"};

// Records -52005 with the debug member (debug text, then one named value) and the system's
// error text; then clears the thread's dlerror state.
void reportFailure(kzerr::Status& status, const kzerr::ErrorLocation& location, const char* debug,
                   const char* valueName, const char* value) {
    // The text is read before anything else runs, because dlerror describes only the most recent
    // failure.
    const char* systemText = dlerror();
    status.setError(static_cast<int32_t>(nKZVOLDS100::kzvolderr_invalidParameter), location);
    const kzerr::JsonGrowHandler grow = status.growHandler();
    char* position = status.appendPoint(2);
    position = kzerr::JsonText::beginObject(position, "kzdynlib_debug", grow);
    position = kzerr::JsonText::addString(position, "debug", debug, grow);
    position = kzerr::JsonText::addString(position, valueName, value != nullptr ? value : "", grow);
    position = kzerr::JsonText::leave(position);
    position = kzerr::JsonText::beginObject(position, "internal_error", grow);
    position = kzerr::JsonText::addString(position, "api", "dlerror", grow);
    kzerr::JsonText::addString(position, "string", systemText != nullptr ? systemText : "", grow);
    // Clears the state so that a later check does not report this failure a second time.
    dlerror();
}

}  // namespace

void* kzdynlib_load(const char* path, int32_t flags, kzerr::Status& status) {
    if (status.isError()) {
        return nullptr;
    }
    // Clears any earlier failure, so the text read after a null handle belongs to this call.
    dlerror();
    void* handle = dlopen(path, flags);
    if (handle == nullptr) {
        reportFailure(status, kLoadLocation, "failed to kzdynlib_load library", "path", path);
    }
    return handle;
}

void* kzdynlib_symbol(void* handle, const char* name, kzerr::Status& status) {
    if (status.isError()) {
        return nullptr;
    }
    dlerror();
    void* address = dlsym(handle, name);
    // A symbol whose address really is null is also reported as a failure.
    if (address == nullptr) {
        reportFailure(status, kSymbolLocation, "failed to get symbol", "kzdynlib_symbol", name);
    }
    return address;
}

// Takes no status; the caller gets dlclose's 0 or nonzero result.
int kzdynlib_unload(void* handle) {
    return dlclose(handle);
}

}  // namespace kzdynlib
