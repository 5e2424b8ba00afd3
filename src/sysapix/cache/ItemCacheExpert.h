#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "kzcom/ComPtr.h"
#include "sysapix/SysApiInterfaces.h"

namespace sysapix {

class ItemCacheInterface;
class NotificationHandler;
class PropertyBagHandle;
class TaskQueue;

// The expert's item operations: bring the cache up to date, find the item by name (else
// ItemNotExistException), call it, release it. Holds no lock of its own; the cache, the items
// and the configuration lock themselves. Nothing here is owned.
class ItemCacheExpert {
public:
    ItemCacheExpert(ItemCacheInterface* itemCache, NotificationHandler* notifications,
                    TaskQueue* taskQueue)
        : itemCache_(itemCache), notifications_(notifications), taskQueue_(taskQueue) {}

    void getItemNames(std::vector<std::string>& names);
    // A failure part-way leaves the bags appended so far for the caller to release.
    void getAllItemProperties(std::vector<IpqSysPropertyBag4*>& bags);
    IpqSysPropertyBag4* getItemProperties(const std::string& name);
    // Re-reads the item's configuration values. Device values of the asked tags are read on the
    // caller's thread (a change is then notified), or, when asynchronous, on a worker, which
    // always notifies a change afterwards; the call then raises RefreshPendingException.
    IpqSysPropertyBag4* getItemPropertiesByTags(const std::string& name,
                                                const std::vector<uint32_t>& tags,
                                                bool asynchronous);

    // Both pass the request's modified tags only: a bag without any changes nothing.
    void validateItemProperties(const std::string& name, const PropertyBagHandle& request,
                                std::set<uint32_t>& accepted, std::string& message);
    void setItemProperties(const std::string& name, const PropertyBagHandle& request, bool& changed,
                           std::string& message);

    // `otherName` receives the item whose alias had to give way (empty when none); that item is
    // invalidated when cached. One that is not cached yet reads its alias when it is.
    void renameItem(const std::string& name, const std::string& newName, int32_t flag,
                    std::string& otherName);

    void resetItem(const std::string& name, int32_t mode, bool& done, std::string& message);
    void selfTestItem(const std::string& name, uint32_t mode, std::string& message);
    void selfCalibrateItem(const std::string& name, std::string& message);
    std::string queryFirmwareText(const std::string& name, bool flag, uint32_t selector);
    void updateFirmwareFromImage(const std::string& name, const std::string& first, bool flag,
                                 const std::string& second, kzcom::ComPtr<IUnknown>& image,
                                 bool& outcome);
    void updateFirmwareToVersion(const std::string& name, const std::string& first, bool flag,
                                 const std::string& version, bool& alreadyCurrent);
    void submitFirmwareText(const std::string& name, const std::string& text);
    void queryFirmwareState(const std::string& name, int32_t& state, int32_t& second,
                            std::string& message);

private:
    ItemCacheInterface* itemCache_;
    NotificationHandler* notifications_;
    TaskQueue* taskQueue_;
};

// The tags that the request bag marks as modified, in its enumerator's order; none without a
// bag or an enumerator.
std::vector<uint32_t> modifiedTags(const PropertyBagHandle& request);

}  // namespace sysapix
