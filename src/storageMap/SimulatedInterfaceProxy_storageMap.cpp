/*
 * Answers storage-map requests by forwarding each one to the dispatcher maps_ with the same
 * tStatus. The nameLength argument is dropped in every case, so each name must end with a NUL. The
 * dispatcher looks up the named map and runs its operation. getStorageMapCount is the only method
 * here that checks the status itself; every other method leaves that to the dispatcher and the
 * map.
 */
#include "storageMap/SimulatedInterfaceProxy_storageMap.h"

namespace storagemap {

using nKZVOLDS100::tStatus;

void SimulatedInterfaceProxy_storageMap::commitStorageMap(const char* name, uint32_t /*nameLength*/,
                                                          bool force, tStatus& status) {
    // A failed lookup leaves the map uncommitted and its error in status.
    maps_->commit(name, force, status);
}

uint64_t SimulatedInterfaceProxy_storageMap::getStorageMapCount(tStatus& status) {
    // A status that already holds an error gives 0 without asking the dispatcher.
    return status.isError() ? 0 : maps_->getCount();
}

void SimulatedInterfaceProxy_storageMap::copyStorageMapNames(char* buffer, tStatus& status) {
    // The names are written into the caller's buffer by the dispatcher; this method passes no
    // buffer size.
    maps_->copyNames(buffer, status);
}

uint64_t SimulatedInterfaceProxy_storageMap::getElementCount(const char* name,
                                                             uint32_t /*nameLength*/,
                                                             uint32_t fieldOffset,
                                                             tStatus& status) {
    // fieldOffset is the field id, which FieldDescriptor defines as equal to the field's offset.
    return maps_->getElementCount(name, fieldOffset, status);
}

uint64_t SimulatedInterfaceProxy_storageMap::getElementSize(const char* name,
                                                            uint32_t /*nameLength*/,
                                                            uint32_t fieldOffset, tStatus& status) {
    return maps_->getElementSize(name, fieldOffset, status);
}

void SimulatedInterfaceProxy_storageMap::refreshStorageMap(const char* name,
                                                           uint32_t /*nameLength*/,
                                                           tStatus& status) {
    maps_->refresh(name, status);
}

void SimulatedInterfaceProxy_storageMap::setRaw(const char* name, uint32_t /*nameLength*/,
                                                uint32_t fieldOffset, uint64_t firstElement,
                                                uint64_t elementCount, const void* data,
                                                uint64_t elementSize, tStatus& status) {
    // Values pass through unchanged; elementSize is the caller's size for each element in data.
    maps_->setRaw(name, fieldOffset, firstElement, elementCount, data, elementSize, status);
}

void SimulatedInterfaceProxy_storageMap::getRaw(const char* name, uint32_t /*nameLength*/,
                                                uint32_t fieldOffset, uint64_t firstElement,
                                                uint64_t elementCount, void* output,
                                                uint64_t elementSize, tStatus& status) {
    maps_->getRaw(name, fieldOffset, firstElement, elementCount, output, elementSize, status);
}

bool SimulatedInterfaceProxy_storageMap::isChecksumValid(const char* name, uint32_t /*nameLength*/,
                                                         tStatus& status) {
    // The result is false both for a bad checksum and for a name that cannot be found.
    return maps_->isChecksumValid(name, status);
}

}  // namespace storagemap
