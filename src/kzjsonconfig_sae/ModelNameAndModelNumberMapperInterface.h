#pragma once

#include <cstdint>
#include <string>

namespace kzjsonconfig_sae {

// Model names of the service and model numbers (a module's PCI subsystem ID), both ways.
class ModelNameAndModelNumberMapperInterface {
public:
    virtual ~ModelNameAndModelNumberMapperInterface() = default;

    // The number whose name equals `name` ignoring case; raises
    // sysapix::ValidationValueException for a name of no model.
    virtual uint32_t getModelNumber(const char* name) const = 0;
    // The name of the number, or "Unknown".
    virtual std::string getModelName(uint32_t number) const = 0;
};

}  // namespace kzjsonconfig_sae
