#include "kzswitchHX6/attributes/StoreHostString.h"

#include <cstdint>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzhx6/gddataconv/AutoLStrHandle.h"
#include "kzhx6/gddataconv/Conversions.h"
#include "kzhx6/gddataconv/HostFunctions.h"
#include "kzswitchHX6/DriverComponent.h"

namespace kzswitchhx6 {

void storeHostString(const std::string& text, HostStringHandle handle, bool lossy) {
    static const kzerr::ErrorLocation kLocation = {__FILE__, __LINE__, kDriverComponent,
                                                   gddataconv::kConversionFailedConstant};
    // The text in the host's encoding, in a handle of our own.
    gddataconv::AutoLStrHandle converted;
    if (lossy) {
        gddataconv::toHostStringLossy(text, converted.address());
    } else {
        gddataconv::toHostString(text, converted.address());
    }
    const kzhx6_HostString* block = converted.get() != nullptr ? *converted.get() : nullptr;
    const int32_t count = block != nullptr && block->count > 0 ? block->count : 0;
    static const unsigned char kNothing = 0;
    // The caller's variable is out of reach: the host fills the handle it holds in place.
    HostStringHandle target = handle;
    const int32_t result = LStrFromPtr(&target, count, count > 0 ? block->bytes : &kNothing);
    if (target != handle) {
        // A host that made a new handle instead: the caller could never free it.
        gddataconv::AutoLStrHandle unreachable(target);
    }
    if (result != 0 || target != handle) {
        kzerr::ErrorBuilder error(gddataconv::kConversionFailed, kLocation);
        error.data().addComment("LStrFromPtr failed");
        error.raise();
    }
}

}  // namespace kzswitchhx6
