/*
 * Names the request numbers passed as the code argument of each exchange, grouped by family.
 * Switch state uses 0x200102 to 0x200110, the module's measurements 0x200200 to 0x200202, device
 * windows 0x208140 to 0x208148, storage maps start at 0x208180, and the on-board controller uses
 * 0x208100 to 0x208113. Each value is sent as is, so changing one changes which request goes out.
 */
#pragma once

#include <cstdint>

// Request numbers of the module's kernel driver; each is the ioctl request number itself.
namespace kzhx6 {
namespace request {

// Switch state
inline constexpr uint32_t kLockForReset = 0x200102;
inline constexpr uint32_t kResetAndLock = 0x200103;
inline constexpr uint32_t kSelfTest = 0x200104;
inline constexpr uint32_t kLock = 0x200105;
// Get and set requests come in adjacent pairs, with the getter's number one below its setter's.
inline constexpr uint32_t kGetSwitchStateBufferSize = 0x200106;
inline constexpr uint32_t kSetSwitchStateBufferSize = 0x200107;
inline constexpr uint32_t kExecuteCommandsAndUnlock = 0x200108;
inline constexpr uint32_t kWaitForSettle = 0x200109;
inline constexpr uint32_t kGetSettlingTime = 0x20010A;
inline constexpr uint32_t kSetSettlingTime = 0x20010B;
inline constexpr uint32_t kGetSecondTiming = 0x20010C;
inline constexpr uint32_t kSetSecondTiming = 0x20010D;
inline constexpr uint32_t kGetRelayCount = 0x20010E;
inline constexpr uint32_t kSetRelayCount = 0x20010F;
inline constexpr uint32_t kIsSettling = 0x200110;

// The module's own measurements
inline constexpr uint32_t kConfigureTestPorts = 0x200200;
inline constexpr uint32_t kReadRawResistance = 0x200201;
inline constexpr uint32_t kReadTemperature = 0x200202;

// Named device windows
inline constexpr uint32_t kCommitWindow = 0x208140;
inline constexpr uint32_t kGetWindowCount = 0x208141;
inline constexpr uint32_t kCopyWindowNames = 0x208142;
inline constexpr uint32_t kGetWindowSize = 0x208143;
inline constexpr uint32_t kWriteRange = 0x208144;
inline constexpr uint32_t kRefreshAndReadRange = 0x208145;
inline constexpr uint32_t kWriteCachedRange = 0x208146;
inline constexpr uint32_t kReadRange = 0x208147;
inline constexpr uint32_t kRefreshRange = 0x208148;

// Named storage maps
inline constexpr uint32_t kCommitStorageMap = 0x208180;
inline constexpr uint32_t kGetStorageMapCount = 0x208181;
inline constexpr uint32_t kCopyStorageMapNames = 0x208182;
inline constexpr uint32_t kGetElementCount = 0x208183;
inline constexpr uint32_t kGetElementSize = 0x208184;
inline constexpr uint32_t kRefreshStorageMap = 0x208185;
// The storage-map numbers jump after kRefreshStorageMap. The gaps are part of the values and must
// not be closed by renumbering.
inline constexpr uint32_t kSetRaw = 0x20818C;
inline constexpr uint32_t kGetRaw = 0x2081A0;
inline constexpr uint32_t kIsChecksumValid = 0x2081B5;

// On-board controller; 0x208106 and 0x208107 are not used.
inline constexpr uint32_t kArm00 = 0x208100;
inline constexpr uint32_t kArm01 = 0x208101;
inline constexpr uint32_t kArm02 = 0x208102;
inline constexpr uint32_t kArm03 = 0x208103;
inline constexpr uint32_t kArm04 = 0x208104;
inline constexpr uint32_t kArm05 = 0x208105;
inline constexpr uint32_t kArm08 = 0x208108;
inline constexpr uint32_t kArm09 = 0x208109;
inline constexpr uint32_t kArm0A = 0x20810A;
inline constexpr uint32_t kArm0B = 0x20810B;
inline constexpr uint32_t kArm0C = 0x20810C;
inline constexpr uint32_t kArm0D = 0x20810D;
inline constexpr uint32_t kArm0E = 0x20810E;
inline constexpr uint32_t kArm0F = 0x20810F;
inline constexpr uint32_t kArm10 = 0x208110;
inline constexpr uint32_t kArm11 = 0x208111;
inline constexpr uint32_t kArm12 = 0x208112;
inline constexpr uint32_t kArm13 = 0x208113;

}  // namespace request
}  // namespace kzhx6
