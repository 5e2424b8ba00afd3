#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "kzjsonconfig/AttributeProviderInterface.h"
#include "kzjsonconfig/DeviceIteratorFactoryInterface.h"
#include "kzjsonconfig/LockableFile.h"
#include "kzjsonconfig/SynchronizedConfigurationInterface.h"
#include "kzjsonconfig_sae/propertyProvider/PropertyProviderInterface.h"

namespace kzjsonconfig_sae {

// The item's two debug-session settings, the only values a set request writes into the
// configuration file. The objects behind the pointers outlive every item.
class DebugSessionPropertyProvider : public PropertyProviderInterface {
public:
    // Reads nothing yet.
    DebugSessionPropertyProvider(const char* token,
                                 kzjsonconfig::SynchronizedConfigurationInterface* configuration,
                                 kzjsonconfig::LockableFile* file,
                                 const kzjsonconfig::DeviceIteratorFactoryInterface* iterators,
                                 kzjsonconfig::AttributeProviderInterface* attributes);

    // Its three tags exactly.
    int32_t handles(uint32_t tag) override;
    void invalidate() override;
    // The settings only once they were read or set.
    void writeProperties(IpqSysPropertyBag4* bag) override;
    void refresh() override;
    bool updateProperties(const std::vector<uint32_t>&) override { return false; }
    // Takes the tags of the two settings' ranges; a configuration above 1 is refused in both
    // modes before anything is written. Applying writes the settings in one transaction.
    void setProperties(IpqSysPropertyBag4* request, const std::vector<uint32_t>& tags,
                       bool validateOnly, std::set<uint32_t>& consumed, bool* changed,
                       std::string* message) override;

private:
    void store(const std::vector<uint32_t>& pending, IpqSysPropertyBag4* request);

    const std::string token_;
    kzjsonconfig::SynchronizedConfigurationInterface* const configuration_;
    kzjsonconfig::LockableFile* const file_;
    const kzjsonconfig::DeviceIteratorFactoryInterface* const iterators_;
    kzjsonconfig::AttributeProviderInterface* const attributes_;
    std::mutex mutex_;
    bool fresh_ = false;
    const bool supported_ = true;
    uint32_t sessionConfiguration_ = 0;
    bool sessionConfigurationKnown_ = false;
    bool outOfProcess_ = false;
    bool outOfProcessKnown_ = false;
    const std::set<uint32_t> served_;
};

}  // namespace kzjsonconfig_sae
