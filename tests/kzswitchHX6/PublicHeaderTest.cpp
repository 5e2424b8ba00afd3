// The public header and the driver's engine declarations in one C++ unit, as the driver's own
// export units include them. Only compiled.
#include "kzSwitchHX6.h"

#include <cstdint>
#include <type_traits>

#include "kzslid/autoclose/AutoCloseChannel.h"
#include "miivi/IviEngine.h"

namespace {

// The same types as the fixed-width ones that the driver's own code takes them as.
static_assert(std::is_same_v<ViInt16, int16_t>);
static_assert(std::is_same_v<ViUInt16, uint16_t>);
static_assert(std::is_same_v<ViInt32, int32_t>);
static_assert(std::is_same_v<ViUInt32, uint32_t>);
static_assert(std::is_same_v<ViBoolean, uint16_t>);

// The driver stores its close export as the function that closes a displaced session.
static_assert(std::is_same_v<decltype(&kzSwitchHX6_close), kzslid::CloseCallback>);

}  // namespace
