#include "kzswitchHX6/attributes/StoreHostString.h"

#include <cstdint>

// The host's string function exists only inside the host: a weak reference that is null
// elsewhere. Default visibility keeps it open for the dynamic linker in a library built with
// hidden symbols.
extern "C" __attribute__((weak, visibility("default"))) int32_t LStrFromPtr(
    kzhx6_HostStringHandle* out, int32_t count, const unsigned char* bytes);

namespace kzswitchhx6 {

void storeHostString(size_t length, const char* text, HostStringHandle* handle) {
    if (length == 0 || LStrFromPtr == nullptr) {
        return;
    }
    LStrFromPtr(handle, static_cast<int32_t>(length), reinterpret_cast<const unsigned char*>(text));
}

}  // namespace kzswitchhx6
