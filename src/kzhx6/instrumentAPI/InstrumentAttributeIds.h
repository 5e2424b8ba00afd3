/*
 * Fixed int32_t identifiers under which AttributeContainer registers each read-only instrument
 * attribute.
 */
#pragma once

#include <cstdint>

// Identifiers of the read-only attributes that describe an instrument.
namespace kzhx6::attribute_id {
// Each value becomes its attribute's id in atat::Attribute, so changing one changes the id the
// registry holds that attribute under.
inline constexpr int32_t kChannelCount = 1050203;
inline constexpr int32_t kRows = 1250018;
inline constexpr int32_t kColumns = 1250019;
inline constexpr int32_t kRelayCount = 1150014;
inline constexpr int32_t kWires = 1250017;
// The signal rating identifiers are not in numeric order; AttributeContainer pairs each with its
// rating by name, not by value.
inline constexpr int32_t kBandwidth = 1250005;
inline constexpr int32_t kCharacteristicImpedance = 1250016;
inline constexpr int32_t kMaxAcVoltage = 1250007;
inline constexpr int32_t kMaxCarryAcCurrent = 1250011;
inline constexpr int32_t kMaxCarryAcPower = 1250015;
inline constexpr int32_t kMaxCarryDcCurrent = 1250010;
inline constexpr int32_t kMaxCarryDcPower = 1250014;
inline constexpr int32_t kMaxDcVoltage = 1250006;
inline constexpr int32_t kMaxSwitchingAcCurrent = 1250009;
inline constexpr int32_t kMaxSwitchingAcPower = 1250013;
inline constexpr int32_t kMaxSwitchingDcCurrent = 1250008;
inline constexpr int32_t kMaxSwitchingDcPower = 1250012;
inline constexpr int32_t kTemperature = 1150019;
inline constexpr int32_t kSerialNumber = 1150015;
inline constexpr int32_t kModel = 1050512;
inline constexpr int32_t kInitiallyConnectedChannels = 1151001;
}  // namespace kzhx6::attribute_id
