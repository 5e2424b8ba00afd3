/*
 * Compares the device entries of two configurations by walking both token-ordered maps side by
 * side, like a merge. Each token is visited once, and each result list comes out in token order.
 */
#include "kzjsonconfig/ConfigurationDiff.h"

namespace kzjsonconfig {

ChangeMap diff(const ConfigurationData& older, const ConfigurationData& newer) {
    ChangeMap changes;
    const ConfigurationData::EntryMap& before = older.deviceEntries();
    const ConfigurationData::EntryMap& after = newer.deviceEntries();
    // Both maps are in token order, so one merge walk sorts every list.
    auto old = before.begin();
    auto now = after.begin();
    while (old != before.end() || now != after.end()) {
        // Either the old side is used up or the new token sorts first, so the token exists only in
        // the newer document.
        if (old == before.end() || (now != after.end() && now->first < old->first)) {
            changes[kDeviceAdded].push_back(now->first);
            ++now;
        } else if (now == after.end() || old->first < now->first) {
            changes[kDeviceRemoved].push_back(old->first);
            ++old;
        } else {
            // A token on both sides is reported only when the entries differ under DeviceEntry's
            // operator!=.
            if (*old->second != *now->second) {
                changes[kDeviceChanged].push_back(now->first);
            }
            ++old;
            ++now;
        }
    }
    return changes;
}

}  // namespace kzjsonconfig
