#pragma once

#include "sass/systemAPIHelper/SystemAPIHelperInterface.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace sass {

// Holds the bag of the one item of the expert whose alias is the resource name, from
// construction to destruction; never looks again.
class SystemAPIHelper : public SystemAPIHelperInterface {
public:
    // Raises kzerr::Exception for a null name (0xBFFA0058), no item (0xBFFA4002) or several
    // (0xBFFA9175); sysapix::HResultException when the service fails.
    SystemAPIHelper(const char* resourceName, const char* expertName);

    // Each read raises sysapix::HResultException on a failed read, an absent tag included.
    std::string getInterfacePath() const override;
    std::string getConfiguredTopology() const override;
    uint32_t getModelNumber() const override;
    std::string getExpertName() const override;
    bool getRelayTestKind1Supported() const override;
    bool getRelayTestKind0Supported() const override;

private:
    sysapix::BagHandle bag_;
};

class SystemAPIHelperFactory : public SystemAPIHelperFactoryInterface {
public:
    std::unique_ptr<SystemAPIHelperInterface> create(const char* resourceName,
                                                     const char* expertName) const override {
        return std::make_unique<SystemAPIHelper>(resourceName, expertName);
    }
};

}  // namespace sass
