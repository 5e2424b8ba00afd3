#pragma once

namespace kzswitch_sae {
namespace keys {

// Persisted: the topology in which the module's channels are named.
inline constexpr char configured_topology[] = "configured_topology";

}  // namespace keys
}  // namespace kzswitch_sae
