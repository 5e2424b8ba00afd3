#include "kzhx6/gddataconv/Conversions.h"

#include <cstring>
#include <limits>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzhx6/gddataconv/AutoLStrHandle.h"
#include "kzhx6/gddataconv/HostFunctions.h"

namespace gddataconv {

namespace {

[[noreturn]] void raiseConversionFailed(const char* comment) {
    kzerr::ErrorBuilder error(kConversionFailed, KZ_ERROR_LOCATION(kConversionFailedConstant));
    error.data().addComment(comment);
    error.raise();
}

}  // namespace

void requireHostFunctions() {
    if (!hostFunctionsPresent()) {
        raiseConversionFailed("host string functions are not available");
    }
}

void fromHostString(kzhx6_HostStringHandle* handle, std::string& out) {
    requireHostFunctions();
    if (handle == nullptr) {
        raiseConversionFailed("host string handle ptr is null");
    }
    AutoLStrHandle utf8;
    if (ConvertSystemStringToUTF8(*handle, utf8.address()) != 0) {
        raiseConversionFailed("ConvertSystemStringToUTF8 failed");
    }
    const kzhx6_HostString* block = utf8.get() != nullptr ? *utf8.get() : nullptr;
    const size_t count =
        block != nullptr && block->count > 0 ? static_cast<size_t>(block->count) : 0;
    // The text goes on as a C string: a NUL inside would silently cut it short.
    if (count != 0 && std::memchr(block->bytes, '\0', count) != nullptr) {
        raiseConversionFailed("host string holds a NUL before its end");
    }
    out.clear();
    if (count != 0) {
        out.assign(reinterpret_cast<const char*>(block->bytes), count);
    }
}

void toHostString(const std::string& text, kzhx6_HostStringHandle* handle) {
    requireHostFunctions();
    if (handle == nullptr) {
        raiseConversionFailed("host string handle ptr is null");
    }
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        raiseConversionFailed("text too long for a host string");
    }
    AutoLStrHandle utf8;
    if (LStrFromPtr(utf8.address(), static_cast<int32_t>(text.size()),
                    reinterpret_cast<const unsigned char*>(text.data())) != 0) {
        raiseConversionFailed("LStrFromPtr failed");
    }
    AutoLStrHandle converted;
    if (ConvertUTF8StringToSystem(utf8.get(), converted.address()) != 0) {
        raiseConversionFailed("ConvertUTF8StringToSystem failed");
    }
    // The previous handle goes when the holder ends, after the variable took the new one.
    AutoLStrHandle previous(*handle);
    *handle = converted.release();
}

}  // namespace gddataconv
