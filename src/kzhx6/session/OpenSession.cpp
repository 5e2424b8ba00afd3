/*
 * Opens three kinds of session: a real module by interface path, a simulated module of a topology,
 * or a simulated module seeded from a real module's state. Each one is then entered into the
 * session table. Each opener runs its work in a lambda given to framed with the caller's status.
 * It checks its pointers and then holds the table's recursive mutex from zeroing *sessionHandlePtr
 * through addSession, so no other opener can enter the same name between the name check and the
 * add. Proxy, window and session are held in unique_ptrs until addSession takes the session, so a
 * throw at any earlier step deletes what was built.
 */
#include "kzhx6/session/OpenSession.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include <boost/thread/lock_guard.hpp>

#include "deviceWindow/SimulatedDeviceWindow.h"
#include "deviceWindow/UserModeDeviceWindow.h"
#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzhx6/instrumentAPI/AllTopologiesRange.h"
#include "kzhx6/instrumentAPI/TopologyToPIDResolver.h"
#include "kzhx6/session/ErrorCodes.h"
#include "kzhx6/session/GeneratedSessionName.h"
#include "kzhx6/session/InterfaceProxyFactory.h"
#include "kzhx6/session/NullPointer.h"
#include "kzhx6/session/SessionTable.h"
#include "kzhx6/utility/DeviceIdentity.h"
#include "kzvold/tStatus.h"

namespace kzhx6 {

namespace {

constexpr char kFlashWindowName[] = "zpc3FlashWindow";
constexpr uint64_t kSimulatedWindowSize = 0x20000;
// Every simulated session reports this serial number.
constexpr char kSimulatedSerialNumber[] = "0";

// The match is caseless over every table entry. The result only holds while the caller keeps the
// table mutex until the add.
void requireNotOpen(SessionManager& manager, const std::string& name) {
    if (manager.isOpen(name.c_str())) {
        kzerr::ErrorBuilder error(KZHX6_ERR_SESSION_ALREADY_OPEN,
                                  KZ_ERROR_LOCATION("KZHX6_ERR_SESSION_ALREADY_OPEN"));
        error.data().addUsageString("sass_kUsageTypeDeviceInterfacePath", name);
        error.raise();
    }
}

// The constructor reports failure through status. throwIfFailed then throws after window owns the
// object, so the half-built window is deleted on unwinding.
std::unique_ptr<devicewindow::DeviceWindow> simulatedWindow() {
    nKZVOLDS100::tStatus status;
    auto window =
        std::make_unique<devicewindow::SimulatedDeviceWindow>(kSimulatedWindowSize, status);
    nKZVOLDS100::tStatus::throwIfFailed(status);
    return window;
}

// Enters the session and hands its handle out; the opener's reference goes at return.
void addSession(SessionManager& manager, std::unique_ptr<Session> built,
                uint64_t* sessionHandlePtr) {
    // The intrusive pointer takes the first reference and add takes the table's own. When this one
    // goes at return, the table's reference is the only one left. On the raise below, only this
    // reference is released.
    const SessionPtr session(built.release());
    const uint64_t handle = manager.add(session.get());
    if (handle == 0) {
        // The name check under the same lock rules this out.
        kzerr::ErrorBuilder error(KZHX6_ERR_SESSION_ALREADY_OPEN,
                                  KZ_ERROR_LOCATION("KZHX6_ERR_SESSION_ALREADY_OPEN"));
        error.data().addUsageString("sass_kUsageTypeDeviceInterfacePath", session->resourceName());
        error.raise();
    }
    *sessionHandlePtr = handle;
}

}  // namespace

// The handle is zeroed only after both pointer checks and under the lock. A bad pointer therefore
// leaves *sessionHandlePtr untouched, and any later failure leaves 0.
int32_t openSession(const char* interfacePath, uint64_t* sessionHandlePtr,
                    kzerr::Status* status) noexcept {
    return framed(status, [&](ErrorHandler& frame) {
        requirePointer(sessionHandlePtr, "sessionHandlePtr");
        requirePointer(interfacePath, "interfacePath");
        SessionManager& manager = frame.manager();
        boost::lock_guard<SessionManager::Mutex> lock(manager.mutex());
        *sessionHandlePtr = 0;
        requireNotOpen(manager, interfacePath);

        const ascapsu::CapabilitiesInterface* capabilities =
            getCapabilitiesForDevice(interfacePath);
        // The window is built over proxy.get(), so the proxy must outlive it. SessionParts keeps
        // this by declaring proxy_ before window_, which destroys the window first.
        std::unique_ptr<iInterfaceProxy_kzhx6> proxy(
            InterfaceProxyFactory().openEnumeratedDevice(interfacePath));
        std::unique_ptr<devicewindow::DeviceWindow> window;
        {
            // The status only covers the window's construction. On failure the window and the
            // proxy are both still held by unique_ptrs and are deleted as the throw unwinds.
            nKZVOLDS100::tStatus windowStatus;
            window = std::make_unique<devicewindow::UserModeDeviceWindow>(
                proxy.get(), kFlashWindowName, windowStatus);
            nKZVOLDS100::tStatus::throwIfFailed(windowStatus);
        }
        // Read after the proxy and window are open, so a failing read also closes them on
        // unwinding.
        const std::string serialNumber = readDeviceSerialNumber(interfacePath);
        auto session = std::make_unique<Session>(std::move(proxy), *capabilities, interfacePath,
                                                 serialNumber, false, std::move(window));
        addSession(manager, std::move(session), sessionHandlePtr);
    });
}

int32_t openSimulated(char* resourceName, const char* topology, uint64_t* sessionHandlePtr,
                      kzerr::Status* status) noexcept {
    return framed(status, [&](ErrorHandler& frame) {
        requirePointer(sessionHandlePtr, "sessionHandlePtr");
        SessionManager& manager = frame.manager();
        boost::lock_guard<SessionManager::Mutex> lock(manager.mutex());
        *sessionHandlePtr = 0;

        std::string name;
        // A non-empty name is used as given. A null or empty one gets a generated name, which is
        // copied back only into an empty buffer. For example, resourceName "" receives the
        // generated name even when requireNotOpen or a later step fails.
        if (resourceName != nullptr && resourceName[0] != '\0') {
            name = resourceName;
        } else {
            name = generatedSessionName();
            if (resourceName != nullptr) {
                // The name and its NUL only: the caller's buffer size is not known.
                std::memcpy(resourceName, name.c_str(), name.size() + 1);
            }
        }
        requireNotOpen(manager, name);

        // The canonical spelling drives both the product ID lookup and the simulated proxy, so
        // both see the same topology name.
        const std::string canonical = allTopologiesRange().coerce(topology);
        const ascapsu::CapabilitiesInterface* capabilities =
            getCapabilitiesForProductID(topologyToPIDResolver().resolve(canonical.c_str()));
        // Built before the proxy because a simulated window does not depend on one, unlike the
        // user-mode window in openSession.
        std::unique_ptr<devicewindow::DeviceWindow> window = simulatedWindow();
        std::unique_ptr<iInterfaceProxy_kzhx6> proxy(
            InterfaceProxyFactory().openSimulatedDevice(*capabilities, canonical.c_str()));
        auto session = std::make_unique<Session>(std::move(proxy), *capabilities, std::move(name),
                                                 kSimulatedSerialNumber, true, std::move(window));
        addSession(manager, std::move(session), sessionHandlePtr);
    });
}

int32_t openSimulatedWithDeviceState(const char* interfacePath, uint64_t* sessionHandlePtr,
                                     kzerr::Status* status) noexcept {
    return framed(status, [&](ErrorHandler& frame) {
        requirePointer(sessionHandlePtr, "sessionHandlePtr");
        requirePointer(interfacePath, "interfacePath");
        SessionManager& manager = frame.manager();
        boost::lock_guard<SessionManager::Mutex> lock(manager.mutex());
        *sessionHandlePtr = 0;

        // A generated name is still checked against the table, so a clash fails with
        // KZHX6_ERR_SESSION_ALREADY_OPEN rather than reaching add.
        std::string name = generatedSessionName();
        requireNotOpen(manager, name);

        const ascapsu::CapabilitiesInterface* capabilities =
            getCapabilitiesForDevice(interfacePath);
        // Closed at the end of the call; the session keeps only the simulated proxy.
        const std::unique_ptr<iInterfaceProxy_kzhx6> device(
            InterfaceProxyFactory().openEnumeratedDevice(interfacePath));
        std::unique_ptr<devicewindow::DeviceWindow> window = simulatedWindow();
        // The simulated proxy is built from the real device's state. The device itself is closed
        // when the lambda ends, whether the open succeeds or fails.
        std::unique_ptr<iInterfaceProxy_kzhx6> proxy(
            InterfaceProxyFactory().openSimulatedWithDeviceState(*device, *capabilities));
        auto session = std::make_unique<Session>(std::move(proxy), *capabilities, std::move(name),
                                                 kSimulatedSerialNumber, true, std::move(window));
        addSession(manager, std::move(session), sessionHandlePtr);
    });
}

}  // namespace kzhx6
