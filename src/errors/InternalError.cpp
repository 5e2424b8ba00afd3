#include "errors/InternalError.h"

#include <cstring>

namespace kzerr {

char* addErrnoInternalError(char* position, int error, const JsonGrowHandler& grow) {
    char* inside = JsonText::beginObject(position, "internal_error", grow);
    inside = JsonText::addString(inside, "api", "errno", grow);
    inside = JsonText::addInt(inside, "code", error, grow);
    // Unlike strerror, this neither shares a buffer between threads nor invents a text for an
    // unknown number.
    const char* text = strerrordesc_np(error);
    if (text != nullptr) {
        inside = JsonText::addString(inside, "string", text, grow);
    }
    return JsonText::leave(inside);
}

}  // namespace kzerr
