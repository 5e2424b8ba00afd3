#include "kzjsonlh/JsonErrors.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"

// The details of a text that does not parse name line 20 of this file: keep the raising place of
// raiseInvalidJson where it is.
namespace kzjsonlh {

namespace {

[[noreturn]] void raise(int32_t code, const kzerr::ErrorLocation& location) {
    kzerr::ErrorBuilder error(code, location);
    error.raise();
}

}  // namespace

void raiseInvalidJson() {
    raise(kInvalidJsonCode, KZ_ERROR_LOCATION(kInvalidJsonConstant));
}

void raiseNotAnObject() {
    raise(kWrongTypeCode, KZ_ERROR_LOCATION(kNotAnObjectConstant));
}

void raiseNotAnArray() {
    raise(kWrongTypeCode, KZ_ERROR_LOCATION(kNotAnArrayConstant));
}

void raiseMemberNotFound() {
    raise(kMemberNotFoundCode, KZ_ERROR_LOCATION(kMemberNotFoundConstant));
}

void raiseTypeMismatch() {
    raise(kWrongTypeCode, KZ_ERROR_LOCATION(kTypeMismatchConstant));
}

void raiseTypeMismatch(const cJSON* item, const char* expected) {
    kzerr::ErrorBuilder error(kWrongTypeCode, KZ_ERROR_LOCATION(kTypeMismatchConstant));
    if (item != nullptr && item->string != nullptr) {
        const std::string comment =
            std::string("The member \"") + item->string + "\" is not a " + expected + ".";
        error.data().addComment(comment.c_str());
    }
    error.raise();
}

}  // namespace kzjsonlh
