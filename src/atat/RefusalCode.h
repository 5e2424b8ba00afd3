#pragma once

#include <cstdint>

namespace atat {

// The code of a refusal, checked where it is stored: a refusal raised with code 0 would read as
// success. Throws std::invalid_argument for 0 in every build.
int32_t requireRefusalCode(int32_t errorCode);

}  // namespace atat
