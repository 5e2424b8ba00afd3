#pragma once

#include <cstdint>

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

// Raise the failures as kzerr::Exception, without translator data.
[[noreturn]] void raiseInvalidJson();
[[noreturn]] void raiseNotAnObject();
[[noreturn]] void raiseNotAnArray();

}  // namespace kzjsonlh
