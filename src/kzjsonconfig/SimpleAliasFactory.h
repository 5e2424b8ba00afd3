#pragma once

#include <string>

#include <boost/noncopyable.hpp>

#include "kzjsonconfig/AliasFactoryInterface.h"

namespace kzjsonconfig {

// The base name and the first number that no alias in use takes, ignoring case ("Switch3" when
// "Switch1" and "switch2" are taken).
class SimpleAliasFactory : public AliasFactoryInterface, private boost::noncopyable {
public:
    // The base name is not copied: it must outlive the factory.
    explicit SimpleAliasFactory(const char* baseName) : baseName_(baseName) {}

    // Ignores the device.
    std::string createAlias(const DeviceIteratorInterface* device,
                            const ConfigurationData& data) override;
    virtual std::string createNumberedAlias(const ConfigurationData& data);

private:
    const char* baseName_;
};

}  // namespace kzjsonconfig
