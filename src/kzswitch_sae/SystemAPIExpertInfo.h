#pragma once

#include "kzcom/Unknown.h"

namespace kzswitch_sae {

// Who the switch expert is to the system-configuration service. The GUID is the one under which
// the service registers this expert; it must never change.
struct SystemAPIExpertInfo {
    // {89065903-581F-4C38-B297-8969A69668B2}
    static constexpr _GUID kGUID = {
        0x89065903, 0x581F, 0x4C38, {0xB2, 0x97, 0x89, 0x69, 0xA6, 0x96, 0x68, 0xB2}};
    static constexpr char kProductName[] = "KZ-SWITCH HX6";
    static constexpr char kVersion[] = "23.8";
    static constexpr char kName[] = "kz-switch";
};

}  // namespace kzswitch_sae
