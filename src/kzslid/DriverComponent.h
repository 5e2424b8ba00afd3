#pragma once

namespace kzslid {

// Component named by the errors that the driver and its framework raise themselves.
inline constexpr char kDriverComponent[] = "kzswitchHX6";

// The driver's IVI prefix: its name to the IVI engine and to the message translator.
inline constexpr char kDriverPrefix[] = "kzSwitch";

}  // namespace kzslid
