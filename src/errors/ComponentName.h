#pragma once

namespace kzerr {

// The component that errors and debug lines of the code shared by several shared libraries name.
// Each shared library (and test program) chooses it when it is linked: "kzhx6" unless it links
// an object that defines the name itself (kzswitch_sae_component: "kzswitch_sae").
extern const char kComponentName[];

}  // namespace kzerr
