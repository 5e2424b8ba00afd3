/*
 * Serialises a record's fields into the table's unpadded byte layout and reads unaligned words
 * back, copying through memcpy so that no field needs alignment.
 */
#include "kzslid/shared/SessionInformationRecord.h"

#include <cstring>

namespace kzslid {
namespace {

template <typename Value>
void put(std::vector<uint8_t>& bytes, size_t offset, Value value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

}  // namespace

std::vector<uint8_t> buildSessionRecord(const SessionRecordFields& fields) {
    // A null second string is stored as an empty one, a single NUL. resourceName is passed to
    // strlen and must not be null.
    const char* second = fields.second != nullptr ? fields.second : "";
    const auto firstLength = static_cast<uint32_t>(std::strlen(fields.resourceName) + 1);
    const auto secondLength = static_cast<uint32_t>(std::strlen(second) + 1);
    // Example: resourceName "ab" and no second string give lengths 3 and 1, so the record is 136 +
    // 4 = 140 bytes.
    const uint32_t length = static_cast<uint32_t>(record::kStrings) + firstLength + secondLength;
    // The vector is zero-filled, so the bytes between fields, such as those after the length word,
    // stay 0.
    std::vector<uint8_t> bytes(length, 0);
    put(bytes, record::kLength, length);
    std::memcpy(bytes.data() + record::kDeviceGuid, fields.deviceGuid, sizeof(Guid));
    // The 32-bit handle and linked session are widened to fill 8-byte slots.
    put(bytes, record::kSessionHandle, uint64_t{fields.sessionHandle});
    put(bytes, record::kOwnerPid, static_cast<uint64_t>(fields.owner.pid));
    put(bytes, record::kOwnerStartTime, fields.owner.startTime);
    put(bytes, record::kWriterPid, static_cast<uint64_t>(fields.writer.pid));
    put(bytes, record::kWriterStartTime, fields.writer.startTime);
    put(bytes, record::kLinkedSession, uint64_t{fields.linkedSession});
    put(bytes, record::kCoexistence, fields.coexistence);
    put(bytes, record::kAutoClose, fields.autoClose);
    put(bytes, record::kAccessKind, fields.accessKind);
    put(bytes, record::kAccessMask, fields.accessMask);
    put(bytes, record::kAuxiliaryValue, fields.auxiliaryValue);
    put(bytes, record::kPriority, fields.priority);
    std::memcpy(bytes.data() + record::kAuxiliaryGuid, fields.auxiliaryGuid, sizeof(Guid));
    put(bytes, record::kFirstLength, firstLength);
    std::memcpy(bytes.data() + record::kStrings, fields.resourceName, firstLength);
    std::memcpy(bytes.data() + record::kStrings + firstLength, second, secondLength);
    return bytes;
}

uint32_t readUInt32(const uint8_t* at) {
    uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

uint64_t readUInt64(const uint8_t* at) {
    uint64_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace kzslid
