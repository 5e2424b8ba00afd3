#pragma once

#include "miivi/iviwrapper/IviWrapperInterface.h"

namespace miivi {

inline constexpr int32_t kInvalidSessionHandle = static_cast<int32_t>(0xBFFA1190u);
inline constexpr int32_t kSessionAlreadyOpen = static_cast<int32_t>(0xBFFA4001u);

// No driver session is registered under vi.
[[noreturn]] void throwInvalidSession(ViSession vi);
// A driver session is registered under vi already.
[[noreturn]] void throwSessionAlreadyRegistered(ViSession vi);

}  // namespace miivi
