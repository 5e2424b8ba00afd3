#pragma once

#include <cstdint>
#include <string>

#include <cjson/cJSON.h>

#include "kzvold/StatusCodes.h"

namespace kzjsonlh {

// Codes and error constants of the failures raised by the document helpers.
inline constexpr int32_t kInvalidJsonCode =
    static_cast<int32_t>(nKZVOLDS100::kzvolderr_invalidParameter);  // -52005
inline constexpr int32_t kWrongTypeCode =
    static_cast<int32_t>(nKZVOLDS100::kzvolderr_dynamicCastFailed);  // -52004
inline constexpr char kInvalidJsonConstant[] = "jsonErrorsInvalidJSON";
inline constexpr char kNotAnObjectConstant[] = "jsonErrorsNotAnObject";
inline constexpr char kNotAnArrayConstant[] = "jsonErrorsNotAnArray";
inline constexpr int32_t kMemberNotFoundCode =
    static_cast<int32_t>(nKZVOLDS100::kzvolderr_resourceNotFound);  // -52006
inline constexpr char kMemberNotFoundConstant[] = "jsonErrorsObjectItemNotFound";
inline constexpr char kTypeMismatchConstant[] = "jsonErrorsTypeMismatch";  // with kWrongTypeCode

// Raise the failures as kzerr::Exception, without translator data.
[[noreturn]] void raiseInvalidJson();
[[noreturn]] void raiseNotAnObject();
[[noreturn]] void raiseNotAnArray();
[[noreturn]] void raiseMemberNotFound();
[[noreturn]] void raiseTypeMismatch();
// The same for an item that is not of the `expected` type ("string", "bool", "number"); when
// the item is an object's member, the details name it for the switch translator.
[[noreturn]] void raiseTypeMismatch(const cJSON* item, const char* expected);

}  // namespace kzjsonlh
