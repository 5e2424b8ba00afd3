#pragma once

#include <memory>
#include <string>

#include "atat/ErrorStore.h"
#include "atat/Session.h"
#include "capabilities/CapabilitiesInterface.h"
#include "deviceWindow/DeviceWindow.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_kzhx6.h"

namespace kzhx6 {

class SessionParts;

// One open module as the core library sees it: its name, its last-error store and the parts it
// composes over the module. Destroying it unmaps the switch state and closes the window and the
// device proxy.
class Session : public atat::Session {
public:
    // A session over an opened module; takes the proxy and window over first (see SessionParts).
    Session(std::unique_ptr<iInterfaceProxy_kzhx6> proxy,
            const ascapsu::CapabilitiesInterface& capabilities, std::string resourceName,
            const std::string& serialNumber, bool infiniteRelayDriveAllowed,
            std::unique_ptr<devicewindow::DeviceWindow> window);
    // A session without a module: only what the table and the export frame need.
    explicit Session(std::string resourceName);
    ~Session() override;

    // Fixed for the life of the session.
    virtual std::string resourceName();
    // Called by close before it waits for the calls in flight.
    virtual void prepareClose();

    const char* getResourceName() override { return resourceName_.c_str(); }

    atat::ErrorStore& lastErrors() { return lastErrors_; }

    // The module's parts; a session without a module fails with 0xBFFA4019.
    SessionParts& parts();

    // Typed access to the attribute (attributeId, channel) under the session mutex. A null or
    // blank channel name selects the attribute without channel; any other must name a channel of
    // the topology (0xBFFA0020). T is uint64_t, uint32_t, int32_t, double, std::string, bool or
    // kztypes::AbsoluteTime.
    template <typename T>
    void getAttribute(const char* channelName, int32_t attributeId, T* value);
    template <typename T>
    void setAttribute(const char* channelName, int32_t attributeId, const T& value);

private:
    atat::ErrorStore lastErrors_;
    const std::string resourceName_;
    std::unique_ptr<SessionParts> parts_;
};

}  // namespace kzhx6
