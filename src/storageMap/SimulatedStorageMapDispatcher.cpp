/*
 * Connects storage maps to the generic registration dispatcher. RegistrationTraits supplies each
 * map's versions when it is registered. Each dispatcher operation calls lookUp, which resolves the
 * name through findObject and yields null when the status then holds an error. The operation calls
 * the map only for a non-null result; otherwise it does nothing, or returns 0 or false.
 */
#include "storageMap/SimulatedStorageMapDispatcher.h"

namespace kzregitools {

void RegistrationTraits<storagemap::StorageMapInterface>::describe(
    storagemap::StorageMapInterface& map, RegisteredVersions& versions,
    nKZVOLDS100::tStatus& status) {
    const char* versionText = map.getVersionText();
    // A map counts as versioned only when its version text is non-null and non-empty. Both texts
    // are still passed to Version::parse, with the same status.
    versions.versioned = versionText != nullptr && versionText[0] != '\0';
    Version::parse(versions.version, versionText, status);
    Version::parse(versions.oldestCompatible, map.getOldestCompatibleVersionText(), status);
}

}  // namespace kzregitools

namespace storagemap {

using nKZVOLDS100::tStatus;

StorageMapInterface* SimulatedStorageMapDispatcher::lookUp(const char* name, tStatus& status) {
    StorageMapInterface* map = nullptr;
    findObject(name, map, status);
    // The status is tested after findObject, so a status that already held an error on entry also
    // gives null. A warning is not an error and still returns the map.
    return status.isError() ? nullptr : map;
}

void SimulatedStorageMapDispatcher::commit(const char* name, bool force, tStatus& status) {
    if (StorageMapInterface* map = lookUp(name, status)) {
        map->commit(force, status);
    }
}

void SimulatedStorageMapDispatcher::refresh(const char* name, tStatus& status) {
    if (StorageMapInterface* map = lookUp(name, status)) {
        map->refresh(status);
    }
}

uint64_t SimulatedStorageMapDispatcher::getElementCount(const char* name, uint32_t fieldOffset,
                                                        tStatus& status) {
    StorageMapInterface* map = lookUp(name, status);
    // A failed lookup gives 0 and leaves the lookup's error in status.
    return map != nullptr ? map->getElementCount(fieldOffset, status) : 0;
}

uint64_t SimulatedStorageMapDispatcher::getElementSize(const char* name, uint32_t fieldOffset,
                                                       tStatus& status) {
    StorageMapInterface* map = lookUp(name, status);
    return map != nullptr ? map->getElementSize(fieldOffset, status) : 0;
}

void SimulatedStorageMapDispatcher::setRaw(const char* name, uint32_t fieldOffset, uint64_t index,
                                           uint64_t count, const void* data, uint64_t elementSize,
                                           tStatus& status) {
    if (StorageMapInterface* map = lookUp(name, status)) {
        map->setRaw(fieldOffset, index, count, data, elementSize, status);
    }
}

void SimulatedStorageMapDispatcher::getRaw(const char* name, uint32_t fieldOffset, uint64_t index,
                                           uint64_t count, void* out, uint64_t elementSize,
                                           tStatus& status) {
    if (StorageMapInterface* map = lookUp(name, status)) {
        map->getRaw(fieldOffset, index, count, out, elementSize, status);
    }
}

bool SimulatedStorageMapDispatcher::isChecksumValid(const char* name, tStatus& status) {
    StorageMapInterface* map = lookUp(name, status);
    // When the lookup fails, the && stops before the map is called and the result is false.
    return map != nullptr && map->isChecksumValid(status);
}

}  // namespace storagemap
