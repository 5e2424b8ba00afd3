#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sysapix/SysApiInterfaces.h"

namespace kzjsonconfig_sae {

// Answers of handles.
inline constexpr int32_t kNotHandled = 0;
// The provider holds the value and writes it.
inline constexpr int32_t kHandled = 1;
// The value must be fetched from the device (updateProperties) before it is written.
inline constexpr int32_t kHandledVolatile = 2;

// A property of base tag N owns the tags N to N+0xFFF.
inline constexpr bool inTagRange(uint32_t tag, uint32_t baseTag) {
    return (tag & 0xFFFFF000u) == baseTag;
}

// How an item answers the service's property queries and changes. Bags are the caller's, never
// null; providers use them through sysapix::PropertyBagHandle.
class PropertyProviderInterface {
public:
    PropertyProviderInterface() = default;
    PropertyProviderInterface(const PropertyProviderInterface&) = delete;
    PropertyProviderInterface& operator=(const PropertyProviderInterface&) = delete;
    virtual ~PropertyProviderInterface() = default;

    virtual int32_t handles(uint32_t tag) = 0;
    // Marks the values cached from the configuration as stale.
    virtual void invalidate() = 0;
    // Writes every value held; a failing bag raises sysapix::HResultException, and what was
    // written before stays.
    virtual void writeProperties(IpqSysPropertyBag4* bag) = 0;
    // Reads stale cached values from the configuration again.
    virtual void refresh() = 0;
    // Fetches from the device the volatile values of these tags; whether any held value changed.
    virtual bool updateProperties(const std::vector<uint32_t>& tags) = 0;
    // Validates, and unless validateOnly applies, the request's values of the listed tags that
    // this provider owns; in validate mode every tag it takes goes into `consumed`. `changed` is
    // the service's out flag; `message` its message text.
    virtual void setProperties(IpqSysPropertyBag4* request, const std::vector<uint32_t>& tags,
                               bool validateOnly, std::set<uint32_t>& consumed, bool* changed,
                               std::string* message) = 0;
};

}  // namespace kzjsonconfig_sae
