#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kzslid/ipc/ProcessIdentity.h"

namespace kzslid {

// Byte layout of one record of the session information table; records are unpadded, so every
// field is read and written unaligned.
namespace record {
inline constexpr size_t kLength = 0x00;
inline constexpr size_t kDeviceGuid = 0x08;
inline constexpr size_t kSessionHandle = 0x18;
inline constexpr size_t kOwnerPid = 0x20;
inline constexpr size_t kOwnerStartTime = 0x28;
inline constexpr size_t kWriterPid = 0x30;
inline constexpr size_t kWriterStartTime = 0x38;
inline constexpr size_t kLinkedSession = 0x40;
inline constexpr size_t kCoexistence = 0x48;
inline constexpr size_t kAutoClose = 0x4C;
inline constexpr size_t kAccessKind = 0x50;
inline constexpr size_t kAccessMask = 0x58;
inline constexpr size_t kAuxiliaryValue = 0x60;
inline constexpr size_t kPriority = 0x68;
inline constexpr size_t kAuxiliaryGuid = 0x6C;
inline constexpr size_t kFirstLength = 0x80;
inline constexpr size_t kStrings = 0x88;
inline constexpr uint32_t kNoLinkedSession = 0xFFFFFFFFu;
}  // namespace record

using Guid = uint8_t[16];

// The fields of a record as its writer gives them.
struct SessionRecordFields {
    Guid deviceGuid{};
    uint32_t sessionHandle = 0;
    ProcessIdentity owner;
    ProcessIdentity writer;
    uint32_t linkedSession = record::kNoLinkedSession;
    uint32_t coexistence = 0;
    uint32_t autoClose = 0;
    uint32_t accessKind = 0;
    uint64_t accessMask = 0;
    uint64_t auxiliaryValue = 0;
    int32_t priority = 0;
    Guid auxiliaryGuid{};
    const char* resourceName = "";
    const char* second = nullptr;  // a single NUL when absent
};

// The record's bytes: 136 + the two strings with their NULs.
std::vector<uint8_t> buildSessionRecord(const SessionRecordFields& fields);

// Unaligned field access.
uint32_t readUInt32(const uint8_t* at);
uint64_t readUInt64(const uint8_t* at);

}  // namespace kzslid
