/*
 * Turns the exception being handled into a sentence for the service, trying three sources in
 * order. First comes the non-empty what() of any std::exception other than bad_alloc. Then comes
 * meaningOf's fixed sentence for a known HRESULT. Last comes a general sentence that carries the
 * code in hexadecimal.
 */
#include "sysapix/FailureText.h"

#include <cstdint>
#include <cstdio>
#include <exception>

namespace sysapix {

namespace {

const char* meaningOf(HRESULT result) {
    switch (static_cast<uint32_t>(result)) {
        case 0x80004001u:
            return "The operation is not supported for this item.";
        case 0x80004003u:
            return "A required argument is missing.";
        case 0x8000FFFFu:
            return "The operation is not possible now: the expert is being started or stopped, "
                   "or it was called from its own notification.";
        case 0x8007000Eu:
            return "Out of memory.";
        case 0x80070057u:
            return "An argument is not valid.";
        case 0x80040375u:
            return "There is no item of this name.";
        case 0x80040376u:
            return "The item does not support this mode.";
        case 0x80040377u:
            return "The values are being read again; they follow with a change notification.";
        case 0x8004037Fu:
            return "A value of the request is not acceptable.";
        default:
            return nullptr;
    }
}

}  // namespace

std::string textOfCurrentException(HRESULT result) {
    try {
        // Rethrowing the active exception lets the handlers below sort it by type.
        throw;
    } catch (const std::exception& error) {
        if (error.what() != nullptr && error.what()[0] != '\0' &&
            dynamic_cast<const std::bad_alloc*>(&error) == nullptr) {
            return error.what();
        }
    } catch (...) {
    }
    if (const char* meaning = meaningOf(result)) {
        return meaning;
    }
    char code[64];
    // Example: 0x80004005, which meaningOf does not list, gives "The operation failed (HRESULT
    // 0x80004005).", and the 64-byte buffer holds the whole sentence.
    std::snprintf(code, sizeof code, "The operation failed (HRESULT 0x%08X).",
                  static_cast<uint32_t>(result));
    return code;
}

}  // namespace sysapix
