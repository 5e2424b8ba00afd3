#pragma once

#include <cstddef>

#include "storageMap/FieldDescriptor.h"

// The field tables of the fourteen flash layouts. Every field's id is its offset; no field
// swaps words; data are little-endian.
namespace kzhx6_storagemaps {
namespace layout {

extern const storagemap::FieldTable kPOSCAndCapsListPointers;
extern const storagemap::FieldTable kUserResistanceTestLog;
extern const storagemap::FieldTable kMainCalibrationHeader;
extern const storagemap::FieldTable kPOSCFlag;
extern const storagemap::FieldTable kPOSCInstructions;
extern const storagemap::FieldTable kCapabilitiesListFlag;
extern const storagemap::FieldTable kCapabilitiesList;
extern const storagemap::FieldTable kInsertionLoss;
extern const storagemap::FieldTable kManufacturing;
extern const storagemap::FieldTable kReservedForFutureUse;
extern const storagemap::FieldTable kManufacturingResistanceBaseline;
extern const storagemap::FieldTable kRelayCountBackup;
extern const storagemap::FieldTable kRelayInitializationSequence;
extern const storagemap::FieldTable kSNAPPLog;

// The field named "checksum" of a layout, or null when it has none.
const storagemap::FieldDescriptor* checksumField(const storagemap::FieldTable& table);

}  // namespace layout
}  // namespace kzhx6_storagemaps
