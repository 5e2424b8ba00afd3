/*
 * Builds a session and guards access to its module's parts. The full constructor composes
 * SessionParts from the proxy, capabilities, serial number, drive flag and window. The name-only
 * constructor leaves parts_ empty, so any module access on that session fails.
 */
#include "kzhx6/session/Session.h"

#include <utility>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzhx6/session/ErrorCodes.h"
#include "kzhx6/session/SessionParts.h"

namespace kzhx6 {

Session::Session(std::unique_ptr<iInterfaceProxy_kzhx6> proxy,
                 const ascapsu::CapabilitiesInterface& capabilities, std::string resourceName,
                 const std::string& serialNumber, bool infiniteRelayDriveAllowed,
                 std::unique_ptr<devicewindow::DeviceWindow> window)
    : resourceName_(std::move(resourceName)),
      parts_(std::make_unique<SessionParts>(std::move(proxy), capabilities, serialNumber,
                                            infiniteRelayDriveAllowed, std::move(window))) {}

Session::Session(std::string resourceName) : resourceName_(std::move(resourceName)) {}

// Defined here, where SessionParts is complete, as the unique_ptr to the forward-declared type
// requires.
Session::~Session() = default;

std::string Session::resourceName() {
    // Fixed at construction: no lock, so the table's name check never waits on an attribute call.
    return resourceName_;
}

// Nothing to prepare here; the method is virtual so close can call it on any session.
void Session::prepareClose() {}

// Every attribute call goes through here. A session without a module raises internalSoftwareError
// instead of dereferencing an empty parts_.
SessionParts& Session::parts() {
    if (!parts_) {
        kzerr::ErrorBuilder error(Errors::internalSoftwareError,
                                  KZ_ERROR_LOCATION("Errors::internalSoftwareError"));
        error.data().addComment("The session has no module");
        error.raise();
    }
    return *parts_;
}

}  // namespace kzhx6
