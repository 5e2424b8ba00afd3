#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "kzcom/ComPtr.h"
#include "sysapix/SysApiInterfaces.h"

namespace sysapix {

// One module as the configuration service sees it. Every failure is an exception; the item
// catches nothing and leaves translation to the expert's COM boundary.
class Item {
public:
    Item() = default;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    virtual ~Item() = default;

    // 0 not served, 1 served, 2 served and volatile.
    virtual int32_t handlesProperty(uint32_t tag) = 0;
    // Marks cached values stale.
    virtual void invalidate() = 0;
    // Reads stale cached values again.
    virtual void refresh() = 0;
    // Fetches the volatile values of these tags; whether a value changed.
    virtual bool updateProperties(const std::vector<uint32_t>& tags) = 0;
    // A new bag with every value, its one reference stored in `result`.
    virtual void getProperties(kzcom::ComPtr<IpqSysPropertyBag4>& result) = 0;
    // The item name: the entry's token with the first '/' of a PCI or USB token as '-'.
    virtual std::string getName() = 0;
    // Always NotImplException.
    virtual void unsupportedOperation() = 0;
    // Bit 0 of flags moves a colliding alias of another entry away; that entry's item name is
    // then stored in `otherItem`, which is otherwise left as it was.
    virtual void rename(const std::string& newAlias, uint32_t flags, std::string* otherItem) = 0;
    virtual void validateProperties(IpqSysPropertyBag4* request, const std::vector<uint32_t>& tags,
                                    std::set<uint32_t>& accepted, std::string* message) = 0;
    virtual void setProperties(IpqSysPropertyBag4* request, const std::vector<uint32_t>& tags,
                               bool* changed, std::string* message) = 0;
    virtual void reset(int32_t mode, bool* outFlag, std::string* message) = 0;
    virtual void selfTest(uint32_t mode, std::string* message) = 0;
    virtual void selfCalibrate(std::string* message) = 0;
    virtual std::string queryFirmwareText(bool flag, uint32_t selector) = 0;
    // `image` holds one reference on the service's image object.
    virtual void updateFirmwareFromImage(std::string* firstText, bool flag, std::string* secondText,
                                         kzcom::ComPtr<IUnknown>* image, bool* outcome) = 0;
    // `current`: whether the item already runs the version of `secondText`.
    virtual void updateFirmwareToVersion(std::string* firstText, bool flag, std::string* secondText,
                                         bool* current) = 0;
    virtual void submitFirmwareText(std::string* text) = 0;
    virtual void queryFirmwareState(int32_t* state, int32_t* secondValue, std::string* message) = 0;
    // Does nothing.
    virtual void reserved() {}
};

}  // namespace sysapix
