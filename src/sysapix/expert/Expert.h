#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "kzcom/ComPtr.h"
#include "sysapix/SysApiInterfaces.h"

namespace sysapix {

class PropertyBagHandle;

// Who an expert is: the answers of the service's identity questions.
class ExpertInfo {
public:
    virtual void getGUID(_GUID* guid) = 0;
    virtual std::string getProductName() = 0;
    virtual std::string getVersion() = 0;
    virtual std::string getName() = 0;

protected:
    ~ExpertInfo() = default;
};

// A configuration expert. Texts are UTF-8; `name` is an item name as the service knows it.
// Returned bags carry one reference for the caller; vectors of bags and names are appended to.
class Expert : public ExpertInfo {
public:
    virtual ~Expert() = default;

    virtual void getItemNames(std::vector<std::string>& names) = 0;
    virtual void getAllItemProperties(std::vector<IpqSysPropertyBag4*>& bags) = 0;
    virtual IpqSysPropertyBag4* getItemProperties(const std::string& name) = 0;
    virtual IpqSysPropertyBag4* getItemPropertiesByTags(const std::string& name,
                                                        const std::vector<uint32_t>& tags,
                                                        bool asynchronous) = 0;
    virtual void setLocale(uint32_t lcid) = 0;
    // `otherName` receives the item whose alias had to give way, empty when none.
    virtual void renameItem(const std::string& name, const std::string& newName, int32_t flag,
                            std::string& otherName) = 0;
    virtual void validateItemProperties(const std::string& name, const PropertyBagHandle& request,
                                        std::set<uint32_t>& accepted, std::string& message) = 0;
    virtual void setItemProperties(const std::string& name, const PropertyBagHandle& request,
                                   bool& changed, std::string& message) = 0;
    virtual void resetItem(const std::string& name, int32_t mode, bool& done,
                           std::string& message) = 0;
    virtual void selfTestItem(const std::string& name, uint32_t mode, std::string& message) = 0;
    virtual void selfCalibrateItem(const std::string& name, std::string& message) = 0;
    virtual std::string queryFirmwareText(const std::string& name, bool flag,
                                          uint32_t selector) = 0;
    // `image` holds one reference to the service's image object; the expert may take it over.
    virtual void updateFirmwareFromImage(const std::string& name, const std::string& first,
                                         bool flag, const std::string& second,
                                         kzcom::ComPtr<IUnknown>& image, bool& outcome) = 0;
    virtual void updateFirmwareToVersion(const std::string& name, const std::string& first,
                                         bool flag, const std::string& version,
                                         bool& alreadyCurrent) = 0;
    virtual void submitFirmwareText(const std::string& name, const std::string& text) = 0;
    virtual void queryFirmwareState(const std::string& name, int32_t& state, int32_t& second,
                                    std::string& message) = 0;
    virtual void validateNewItem(const PropertyBagHandle& request, std::set<uint32_t>& used,
                                 std::string& message) = 0;
    virtual IpqSysPropertyBag4* createItem(const PropertyBagHandle& request,
                                           std::string& message) = 0;
    virtual void deleteItem(const std::string& name, uint32_t mode, bool& done,
                            std::string& message) = 0;
    // Only inside a catch handler: the HRESULT of the exception in flight, and its message
    // when `message` is given.
    virtual int32_t translateCurrentException(std::string* message) = 0;
    // Whether the calling thread is one of the expert's own: destroying the expert there would
    // wait for that very thread.
    virtual bool ownsCallingThread() const { return false; }
};

}  // namespace sysapix
