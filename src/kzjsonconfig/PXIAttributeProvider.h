#pragma once

#include <memory>

#include "kzjsonconfig/PCIAttributeProvider.h"

namespace kzqpxi {
class QPXILibrary;
class Session;
}  // namespace kzqpxi

namespace kzjsonconfig {

// The PCI provider and the persisted "pxi_chassis_number" and "pxi_slot_number": for a reported
// device what the PXI query library answers now (-1 and -1 when it cannot), for a stored entry
// its stored numbers cut to integers (-1 when missing). A stored number that is no JSON number
// raises -52004, one outside the signed 32-bit range boost::numeric's overflow.
class PXIAttributeProvider : public PCIAttributeProvider {
public:
    // Opens the provider's one session when a library is given (not owned, may be null); when it
    // cannot be opened the provider stays without one.
    explicit PXIAttributeProvider(kzqpxi::QPXILibrary* library);
    ~PXIAttributeProvider() override;

    void provide(DeviceIteratorInterface* device, ConfigurationData& data, cJSON* persisted,
                 cJSON* volatileSection) override;

    // The device's place; -1 and -1 without a session or when the library cannot place it. A
    // failed bus-property read of the device is not caught.
    void queryLocation(DeviceIteratorInterface& device, int& chassis, int& slot);

private:
    std::unique_ptr<kzqpxi::Session> session_;
};

}  // namespace kzjsonconfig
