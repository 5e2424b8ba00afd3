#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "kzjsonconfig/DeviceEntry.h"
#include "kzjsonconfig/SynchronizedConfigurationInterface.h"
#include "kzjsonconfig_sae/propertyProvider/CompositePropertyProvider.h"
#include "kz/vbt/Guid.h"

namespace kzjsonconfig_sae {

// How the service shows an item: a "PCI:" or "USB:" token has its first "/" written as "-".
std::string displayName(const std::string& token);
// "" and "0" give "", a shorter text is left-padded with "0" to eight characters.
std::string normalizedSerialNumber(const std::string& serialNumber);
// The braced GUID of the text; the zero GUID for any other text.
_GUID guidOfText(const std::string& text);

// The identity and state of an item: fixed values copied from its entry when the tree is built,
// and the alias, presence and removability, which follow the shared configuration.
class GeneralPropertyProvider : public PropertyProviderInterface {
public:
    // The entry is read here only; it may go once the provider is built.
    GeneralPropertyProvider(const char* token,
                            kzjsonconfig::SynchronizedConfigurationInterface* configuration,
                            const kzjsonconfig::DeviceEntry& entry);

    // The three followed values for their exact tags; the fixed ones for their ranges.
    int32_t handles(uint32_t tag) override;
    void invalidate() override;
    // Writes what it holds; it does not refresh.
    void writeProperties(IpqSysPropertyBag4* bag) override;
    // Reads the followed values from a snapshot once per invalidation; a failure leaves it
    // stale, so that the next call tries again.
    void refresh() override;
    bool updateProperties(const std::vector<uint32_t>&) override { return false; }
    void setProperties(IpqSysPropertyBag4*, const std::vector<uint32_t>&, bool,
                       std::set<uint32_t>&, bool*, std::string*) override {}

private:
    const std::string token_;
    kzjsonconfig::SynchronizedConfigurationInterface* const configuration_;
    std::mutex mutex_;
    bool fresh_ = false;
    CompositePropertyProvider fixed_;
    std::string alias_;
    int32_t presence_ = 0;
    bool removable_ = false;
    const std::set<uint32_t> served_;
};

}  // namespace kzjsonconfig_sae
