/*
 * Defines one storage-map class per fixed layout through a single macro. Each constructor passes
 * the base offset, the window, the layout's span and its checksum field to StorageMapCommon. Each
 * field lookup searches that same layout's field table. Only the base offset, the window and the
 * layout differ between the classes.
 */
#include "kzhx6_storageMaps/LayoutStorageMaps.h"

#include "kzRegiTools/StatusCodes.h"
#include "kzhx6_storageMaps/StorageMapLayouts.h"

namespace kzhx6_storagemaps {

using nKZVOLDS100::tStatus;
using storagemap::FieldDescriptor;
using storagemap::FieldTable;

namespace {

// After an earlier error this returns null and leaves status as it was. When the table has no
// field at fieldOffset, it returns null and sets kFieldNotFound. Callers should therefore test the
// pointer before using it.
const FieldDescriptor* findField(const FieldTable& table, uint32_t fieldOffset, tStatus& status) {
    if (status.isError()) {
        return nullptr;
    }
    const FieldDescriptor* field = table.find(fieldOffset);
    if (field == nullptr) {
        KZVOLD_SET_STATUS(status, kzregitools::kFieldNotFound);
    }
    return field;
}

}  // namespace

// checksum_ is handed over only when the layout has a checksum field; otherwise both checksum
// arguments go in as null. Each use pastes Layout into the class name and into layout::k<Layout>.
#define KZHX6_LAYOUT_STORAGE_MAP(Layout)                                                  \
    Layout##StorageMap::Layout##StorageMap(uint64_t baseOffset,                           \
                                           devicewindow::DeviceWindow* window)            \
        : storagemap::StorageMapCommon(                                                   \
              "", "", 0, baseOffset, layout::k##Layout.span(),                            \
              layout::checksumField(layout::k##Layout) != nullptr ? &checksum_ : nullptr, \
              layout::checksumField(layout::k##Layout), window) {}                        \
    const FieldDescriptor* Layout##StorageMap::getFieldDescriptor(uint32_t fieldOffset,   \
                                                                  tStatus& status) {      \
        return findField(layout::k##Layout, fieldOffset, status);                         \
    }

// Each line defines both members for one layout. A new layout needs a line here, a layout::k
// constant and a declared Layout##StorageMap class. The #undef stops the macro from leaking past
// this file.
KZHX6_LAYOUT_STORAGE_MAP(POSCAndCapsListPointers)
KZHX6_LAYOUT_STORAGE_MAP(UserResistanceTestLog)
KZHX6_LAYOUT_STORAGE_MAP(MainCalibrationHeader)
KZHX6_LAYOUT_STORAGE_MAP(POSCFlag)
KZHX6_LAYOUT_STORAGE_MAP(POSCInstructions)
KZHX6_LAYOUT_STORAGE_MAP(CapabilitiesListFlag)
KZHX6_LAYOUT_STORAGE_MAP(CapabilitiesList)
KZHX6_LAYOUT_STORAGE_MAP(InsertionLoss)
KZHX6_LAYOUT_STORAGE_MAP(Manufacturing)
KZHX6_LAYOUT_STORAGE_MAP(ReservedForFutureUse)
KZHX6_LAYOUT_STORAGE_MAP(RelayCountBackup)
KZHX6_LAYOUT_STORAGE_MAP(RelayInitializationSequence)
KZHX6_LAYOUT_STORAGE_MAP(SNAPPLog)

#undef KZHX6_LAYOUT_STORAGE_MAP

}  // namespace kzhx6_storagemaps
