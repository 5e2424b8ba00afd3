#pragma once

#include "storageMap/StorageMapInterface.h"

namespace storagemap {

// One update of a map's record, as a scope. It starts from what the device holds (the map is
// refreshed, so a stale cache of this process never undoes another process's commits), and
// unless its commit succeeds it ends by refreshing the map again, so nothing of a failed or
// abandoned update stays staged for a later commit.
//
//   StorageMapUpdate update(map, status);
//   ... setters ...
//   update.commit(true, status);
class StorageMapUpdate {
public:
    StorageMapUpdate(StorageMapInterface& map, nKZVOLDS100::tStatus& status);
    // Refreshes the map unless the update was committed; a failure there is dropped.
    ~StorageMapUpdate();

    StorageMapUpdate(const StorageMapUpdate&) = delete;
    StorageMapUpdate& operator=(const StorageMapUpdate&) = delete;

    // Commits the map; when that fails the map is refreshed at once.
    void commit(bool force, nKZVOLDS100::tStatus& status);

    bool committed() const { return committed_; }

private:
    void discard();

    StorageMapInterface& map_;
    bool committed_ = false;
};

}  // namespace storagemap
