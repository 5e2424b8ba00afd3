#include "kzhx6/gddataconv/Conversions.h"

#include <limits>
#include <string>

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

// text's bytes in a new host handle (of the caller's holder); false when the host failed.
bool makeHostHandle(const char* bytes, size_t count, AutoLStrHandle& out) {
    return LStrFromPtr(out.address(), static_cast<int32_t>(count),
                       reinterpret_cast<const unsigned char*>(bytes)) == 0;
}

// The bytes of a handle (none for a null handle or block).
std::string bytesOf(kzhx6_HostStringHandle handle) {
    const kzhx6_HostString* block = handle != nullptr ? *handle : nullptr;
    if (block == nullptr || block->count <= 0) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(block->bytes),
                       static_cast<size_t>(block->count));
}

// The length of the UTF-8 character that starts at text[at]: 1 for a byte that starts none, or
// whose continuation bytes are missing.
size_t characterLength(const std::string& text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead >= 0xF0 && lead < 0xF8   ? 4
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xC0 && lead < 0xE0 ? 2
                                                        : 1;
    if (at + length > text.size()) {
        return 1;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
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
    std::string bytes = bytesOf(utf8.get());
    // The text goes on as a C string: a NUL inside would silently cut it short.
    if (bytes.find('\0') != std::string::npos) {
        raiseConversionFailed("host string holds a NUL before its end");
    }
    out.swap(bytes);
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
    if (!makeHostHandle(text.data(), text.size(), utf8)) {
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

void toHostStringLossy(const std::string& text, kzhx6_HostStringHandle* handle) {
    try {
        toHostString(text, handle);
        return;
    } catch (const kzerr::Exception&) {
        // Below, one character at a time, if the host functions are there at all.
    }
    requireHostFunctions();
    if (handle == nullptr) {
        raiseConversionFailed("host string handle ptr is null");
    }
    std::string converted;
    converted.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t length = characterLength(text, at);
        AutoLStrHandle utf8;
        AutoLStrHandle system;
        if (!makeHostHandle(text.data() + at, length, utf8)) {
            raiseConversionFailed("LStrFromPtr failed");
        }
        if (ConvertUTF8StringToSystem(utf8.get(), system.address()) == 0) {
            converted += bytesOf(system.get());
        } else {
            converted += '?';
        }
        at += length;
    }
    AutoLStrHandle result;
    if (converted.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
        !makeHostHandle(converted.data(), converted.size(), result)) {
        raiseConversionFailed("LStrFromPtr failed");
    }
    AutoLStrHandle previous(*handle);
    *handle = result.release();
}

}  // namespace gddataconv
