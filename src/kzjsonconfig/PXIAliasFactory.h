#pragma once

#include <string>

#include <boost/noncopyable.hpp>

#include "kzjsonconfig/AliasFactoryInterface.h"
#include "kzjsonconfig/SimpleAliasFactory.h"

namespace kzqpxi {
class QPXILibrary;
}

namespace kzjsonconfig {

// Names a reported device after its PXI place ("PXI1Slot2"), asking the PXI query library on a
// session of its own for each alias. Without the library, when the library cannot place the
// device, or for a chassis or slot below 1, the alias is the fallback's numbered one.
class PXIAliasFactory : public AliasFactoryInterface, private boost::noncopyable {
public:
    // The library may be null and is not owned; the base name must outlive the factory.
    PXIAliasFactory(kzqpxi::QPXILibrary* library, const char* fallbackBaseName)
        : library_(library), fallback_(fallbackBaseName) {}

    // A failed bus-property read of the device is not caught.
    std::string createAlias(const DeviceIteratorInterface* device,
                            const ConfigurationData& data) override;

private:
    kzqpxi::QPXILibrary* library_;
    SimpleAliasFactory fallback_;
};

}  // namespace kzjsonconfig
