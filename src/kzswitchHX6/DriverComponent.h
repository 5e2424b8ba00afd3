#pragma once

namespace kzswitchhx6 {

// Component named by the errors that the driver raises itself.
inline constexpr char kDriverComponent[] = "kzswitchHX6";

}  // namespace kzswitchhx6
