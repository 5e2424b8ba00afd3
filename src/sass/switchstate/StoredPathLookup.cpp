/*
 * Scans the stored paths in slot order, matching the two ends in either orientation.
 */
#include "sass/switchstate/StoredPathLookup.h"

namespace sass {

const StoredPath* findStoredPath(const StoredPaths& storedPaths, ChannelIndex first,
                                 ChannelIndex second) {
    for (const StoredPath* path = storedPaths.begin(); path != storedPaths.end(); ++path) {
        // Skipped because back() of an empty row asks for index size() - 1, which wraps and is
        // refused.
        if (path->empty()) {
            continue;
        }
        const ChannelIndex front = *path->begin();
        const ChannelIndex back = path->back();
        if ((front == first && back == second) || (front == second && back == first)) {
            return path;
        }
    }
    return nullptr;
}

}  // namespace sass
