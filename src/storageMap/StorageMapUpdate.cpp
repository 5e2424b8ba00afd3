/*
 * Implements the scoped update. The constructor refreshes the map, and commit marks success only
 * when the map's commit leaves no error. A failed commit or a destructor without success refreshes
 * the map through a private status whose errors are dropped.
 */
#include "storageMap/StorageMapUpdate.h"

namespace storagemap {

using nKZVOLDS100::tStatus;

StorageMapUpdate::StorageMapUpdate(StorageMapInterface& map, tStatus& status) : map_(map) {
    map_.refresh(status);
}

StorageMapUpdate::~StorageMapUpdate() {
    if (!committed_) {
        discard();
    }
}

void StorageMapUpdate::commit(bool force, tStatus& status) {
    if (status.isError() || committed_) {
        return;
    }
    map_.commit(force, status);
    committed_ = !status.isError();
    if (!committed_) {
        discard();
    }
}

void StorageMapUpdate::discard() {
    tStatus dropped;
    map_.refresh(dropped);
}

}  // namespace storagemap
