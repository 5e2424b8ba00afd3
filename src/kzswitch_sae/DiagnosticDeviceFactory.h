#pragma once

#include <boost/noncopyable.hpp>

#include "kzjsonconfig_sae/deviceInterface/DeviceCaches.h"

namespace kzjsonconfig {
class SynchronizedConfigurationInterface;
}

namespace kzswitch_sae {

// One diagnostic device per item: an in-memory one for an entry stored as simulated, offering
// reset and self-test only and no calibration, otherwise the installed module's.
class DiagnosticDeviceFactory : public kzjsonconfig_sae::DiagnosticDeviceFactoryInterface,
                                private boost::noncopyable {
public:
    // The configuration is not owned and outlives every device made.
    explicit DiagnosticDeviceFactory(
        kzjsonconfig::SynchronizedConfigurationInterface* configuration)
        : configuration_(configuration) {}

    // Raises the lookup's status for an unknown token and -52006 for an entry without its
    // "simulated" member.
    kzjsonconfig_sae::DiagnosticDeviceInterface* create(const char* const& token) override;
    void destroy(kzjsonconfig_sae::DiagnosticDeviceInterface* device) override;

private:
    kzjsonconfig::SynchronizedConfigurationInterface* configuration_;
};

}  // namespace kzswitch_sae
