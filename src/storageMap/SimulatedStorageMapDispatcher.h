#pragma once

#include <cstdint>

#include "kzRegiTools/WrapperDispatcher.h"
#include "kzvold/tStatus.h"
#include "storageMap/StorageMapInterface.h"

namespace kzregitools {

// A storage map is registered with the versions of its layout when it has a version text:
// version and oldest compatible version are parsed from the map's two texts.
template <>
struct RegistrationTraits<storagemap::StorageMapInterface> {
    static void describe(storagemap::StorageMapInterface& map, RegisteredVersions& versions,
                         nKZVOLDS100::tStatus& status);
};

}  // namespace kzregitools

namespace storagemap {

// The named storage maps of a simulated module. Each operation looks the map up by its name,
// optionally with "_Ver" and a version, and runs the map's operation of the same name; a failed
// lookup is the operation's result, a newer requested version leaves its warning behind.
class SimulatedStorageMapDispatcher : public kzregitools::WrapperDispatcher<StorageMapInterface> {
public:
    void commit(const char* name, bool force, nKZVOLDS100::tStatus& status);
    void refresh(const char* name, nKZVOLDS100::tStatus& status);
    uint64_t getElementCount(const char* name, uint32_t fieldOffset, nKZVOLDS100::tStatus& status);
    uint64_t getElementSize(const char* name, uint32_t fieldOffset, nKZVOLDS100::tStatus& status);
    void setRaw(const char* name, uint32_t fieldOffset, uint64_t index, uint64_t count,
                const void* data, uint64_t elementSize, nKZVOLDS100::tStatus& status);
    void getRaw(const char* name, uint32_t fieldOffset, uint64_t index, uint64_t count, void* out,
                uint64_t elementSize, nKZVOLDS100::tStatus& status);
    bool isChecksumValid(const char* name, nKZVOLDS100::tStatus& status);

private:
    // The map, or null with the status set.
    StorageMapInterface* lookUp(const char* name, nKZVOLDS100::tStatus& status);
};

}  // namespace storagemap
