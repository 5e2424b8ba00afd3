/*
 * Declares the read-only questions asked about one resource's configuration item. It also declares
 * a factory that builds an answerer from a resource name and an expert name and hands its
 * ownership to the caller.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace sass {

// Typed questions about the configuration item of one resource name.
class SystemAPIHelperInterface {
public:
    virtual ~SystemAPIHelperInterface() = default;

    virtual std::string getInterfacePath() const = 0;
    virtual std::string getConfiguredTopology() const = 0;
    virtual uint32_t getModelNumber() const = 0;
    virtual std::string getExpertName() const = 0;
    virtual bool getRelayTestKind1Supported() const = 0;
    virtual bool getRelayTestKind0Supported() const = 0;
};

class SystemAPIHelperFactoryInterface {
public:
    virtual ~SystemAPIHelperFactoryInterface() = default;
    // Returns a unique_ptr, so the caller owns the helper and its lifetime ends with that pointer.
    virtual std::unique_ptr<SystemAPIHelperInterface> create(const char* resourceName,
                                                             const char* expertName) const = 0;
};

}  // namespace sass
