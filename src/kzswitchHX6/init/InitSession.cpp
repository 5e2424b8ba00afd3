/*
 * Opens a driver session as a chain of steps that each undo themselves unless committed: the
 * machine-wide table lock, the engine session owned by ViSessionOwner, a real module's
 * cross-process record under SessionRegistrationGuard, and the driver session under
 * InitFailureGuard. The commits and the release of the handle come only after the last step that
 * can throw. A failure therefore unwinds the steps in reverse order and releases the table lock
 * last. initIviSession does the module work: it picks a simulated or a device session and resets,
 * checks or sets the module's topology. The two other functions build and read option strings.
 */
#include "kzswitchHX6/init/InitSession.h"

#include <utility>

#include "atat/Utf8CaseInsensitiveCompare.h"
#include "errors/ErrorDetails.h"
#include "errors/Exception.h"
#include "errors/ScopedStatus.h"
#include "kzslid/autoclose/CloseFunction.h"
#include "kzslid/ipc/ProcessChecker.h"
#include "kzswitchHX6/DriverComponent.h"
#include "kzswitchHX6/SwitchDriverSetupParser.h"
#include "kzswitchHX6/frame/ViSessionOwner.h"
#include "kzswitchHX6/init/DriverGlobals.h"
#include "kzswitchHX6/kzhx6binding/Kzhx6SessionlessWrapper.h"
#include "kzswitchHX6/session/Session.h"
#include "kzswitchHX6/session/TopologyHelper.h"
#include "miivi/iviwrapper/ResolveResourceName.h"
#include "miivi/session/LanguageAccessor.h"
#include "sass/systemAPIHelper/SystemAPIHelper.h"

namespace kzswitchhx6 {

namespace {

constexpr int32_t kNullPointer = static_cast<int32_t>(0xBFFA0058u);
constexpr int32_t kInvalidResource = static_cast<int32_t>(0xBFFA4002u);
constexpr int32_t kInvalidTopology = static_cast<int32_t>(0xBFFA400Du);
constexpr int32_t kSessionAlreadyOpen = static_cast<int32_t>(0xBFFA4001u);
constexpr ViAttr kDriverSetup = 1050007;
constexpr char kExpertName[] = "kz-switch";

// How the driver records each session of a real module.
constexpr uint32_t kNoLinkedSession = 0xFFFFFFFFu;
constexpr uint32_t kRespectAutoClose = 0;
constexpr uint32_t kCloseFromSameProcess = 1;
constexpr uint32_t kWholeModuleAccess = 2;
constexpr uint64_t kAllAccessBits = ~uint64_t{0};
constexpr uint64_t kAuxiliaryValue = 64;
constexpr int32_t kPriority = 0;
constexpr uint8_t kNilGuid[16] = {};

// Only a negative code throws, so a warning left in the status lets init go on.
void throwIfFailed(kzerr::Status& status) {
    if (status.code < 0) {
        kzerr::throwStatus(std::move(status));
    }
}

// The machine-wide record of a session being opened, taken out again unless committed.
class SessionRegistrationGuard {
public:
    SessionRegistrationGuard(const kzslid::ScopedLock& token, ViSession vi,
                             kzslid::SessionInformationManagerInterface& manager,
                             const kzslid::ProcessIdentity& owner)
        : token_(token), vi_(vi), owner_(owner), manager_(manager) {}
    SessionRegistrationGuard(const SessionRegistrationGuard&) = delete;
    SessionRegistrationGuard& operator=(const SessionRegistrationGuard&) = delete;
    // Runs on every path that leaves before commit, including a throw from checkSessionPolicy or
    // addSessionInformation; the removal's result goes into a local status and is dropped.
    ~SessionRegistrationGuard() {
        if (!committed_) {
            kzerr::ScopedStatus dropped;
            manager_.removeSessionInformationOf(token_, vi_, owner_, dropped);
        }
    }
    void commit() { committed_ = true; }

private:
    // A reference to the lock that initSession declares first, so in initSession the guard, built
    // later, is destroyed while that lock is still held.
    const kzslid::ScopedLock& token_;
    ViSession vi_;
    kzslid::ProcessIdentity owner_;
    kzslid::SessionInformationManagerInterface& manager_;
    bool committed_ = false;
};

// The driver session of a new engine session, unregistered again unless committed.
class InitFailureGuard {
public:
    // The driver session is built in the constructor, so if building throws the guard never exists
    // and nothing is removed.
    InitFailureGuard(const std::string& resourceName, ViBoolean resetDevice, ViSession vi,
                     int32_t language, bool hostFlag, miivi::ErrorAccessorInterface& accessor)
        : vi_(vi) {
        initIviSession(resourceName.c_str(), resetDevice, std::make_unique<miivi::IviWrapper>(vi),
                       language, hostFlag, accessor);
    }
    InitFailureGuard(const InitFailureGuard&) = delete;
    InitFailureGuard& operator=(const InitFailureGuard&) = delete;
    // Runs during unwinding when a later step, such as ApplyDefaultSetup, threw; failures of the
    // removal are swallowed so the original exception goes on.
    ~InitFailureGuard() {
        if (committed_) {
            return;
        }
        try {
            miivi::removeSession<Session>(vi_);
        } catch (const kzerr::ExceptionBase&) {
        } catch (const std::exception&) {
        }
    }
    void commit() { committed_ = true; }

private:
    ViSession vi_;
    bool committed_ = false;
};

// Records the new engine session of a real module machine-wide after the coexistence policy
// admitted it, closing older sessions where their owners allow it.
std::unique_ptr<SessionRegistrationGuard> registerAcrossProcesses(
    const kzslid::ScopedLock& token, kzslid::SessionInformationManagerInterface& manager,
    ViSession vi, const std::string& resourceName) {
    kzerr::ScopedStatus status;
    const kzslid::DeviceInformation info =
        deviceInformationRetriever().retrieve(resourceName.c_str(), status);
    throwIfFailed(status);
    // The device GUID's bytes serve as the device key for the policy check and the record.
    const auto* device = reinterpret_cast<const uint8_t*>(&info.deviceGuid);
    const kzslid::ProcessIdentity owner = kzslid::ProcessChecker().currentProcessIdentity(status);
    throwIfFailed(status);
    // Created before the policy check and the add, so a failure of either removes vi's record
    // again when the guard goes out of scope.
    auto guard = std::make_unique<SessionRegistrationGuard>(token, vi, manager, owner);
    // The three calls share one status, which is checked only after the last of them.
    manager.registerAutoCloseCallback(token, kzslid::autoCloseCallback, status);
    manager.checkSessionPolicy(token, device, owner.pid, owner.startTime, kSessionAlreadyOpen,
                               kWholeModuleAccess, kAllAccessBits, kPriority, kRespectAutoClose,
                               status);
    manager.addSessionInformation(token, device, owner.pid, owner.startTime, vi, kNoLinkedSession,
                                  kRespectAutoClose, kCloseFromSameProcess, kWholeModuleAccess,
                                  kAllAccessBits, kAuxiliaryValue, kPriority, kNilGuid,
                                  resourceName.c_str(), nullptr, status);
    throwIfFailed(status);
    return guard;
}

// Compares UTF-8 text ignoring case; equal names lead to a soft reset instead of a full one.
bool sameTopology(const std::string& first, const std::string& second) {
    return atat::utf8CaseInsensitiveCompare(first.data(), first.data() + first.size(),
                                            second.data(), second.data() + second.size()) == 0;
}

// Simulation with a reset: a simulated module of the requested topology, which must belong to
// the module's model.
void openSimulatedReset(TopologyHelper& resolver, const std::string& requested,
                        std::unique_ptr<miivi::IviWrapper> wrapper, int32_t language,
                        bool hostFlag, miivi::ErrorAccessorInterface& accessor) {
    // Only the models are compared, so any topology of the module's model is accepted, even one
    // that differs from the current topology; another model raises kInvalidTopology naming the
    // requested topology.
    const std::string requestedModel = topologyModel(requested.c_str());
    const std::string currentModel = topologyModel(resolver.getCurrentTopology().c_str());
    if (requestedModel != currentModel) {
        kzerr::ErrorBuilder error(kInvalidTopology, {__FILE__, __LINE__, kDriverComponent,
                                                     "seas_constants::ERR_INVALID_TOPOLOGY"});
        error.data().addUsageString("kUsageTypeTopology", requested);
        error.raise();
    }
    // The simulated session gets the requested topology, and the module itself is not reset.
    createSimulatedSession(std::move(wrapper), language, hostFlag, &sessionFactory(), &accessor,
                           requested.c_str());
}

}  // namespace

void initIviSession(const char* resourceName, ViBoolean resetDevice,
                    std::unique_ptr<miivi::IviWrapper> wrapper, int32_t language, bool hostFlag,
                    miivi::ErrorAccessorInterface& accessor) {
    // Whether to simulate is read from the engine session rather than passed in.
    const bool simulate = wrapper->Simulating() == VI_TRUE;
    const bool reset = resetDevice == VI_TRUE;
    // Without a resource name only simulation can go on: the topology comes from the DriverSetup
    // attribute alone, since there is no module to ask.
    if (resourceName == nullptr || *resourceName == '\0') {
        if (!simulate) {
            kzerr::ErrorBuilder error(kInvalidResource,
                                      {__FILE__, __LINE__, kDriverComponent,
                                       "seas_constants::ERR_INVALID_RESOURCE_DESCRIPTOR"});
            error.raise();
        }
        const SwitchDriverSetupParser setup(readEngineStringAttribute(kDriverSetup, wrapper.get()).c_str());
        createSimulatedSession(std::move(wrapper), language, hostFlag, &sessionFactory(),
                               &accessor, setup.topology().c_str());
        return;
    }

    // A named resource: find its interface path and open a sessionless handle on the module to
    // read its topology and reset it.
    sass::SystemAPIHelper lookup(resourceName, kExpertName);
    const std::string path = lookup.getInterfacePath();
    Kzhx6SessionlessWrapper module(path);
    const SwitchDriverSetupParser setup(
        readEngineStringAttribute(kDriverSetup, wrapper.get()).c_str());
    TopologyHelper resolver(setup.topology().c_str(), &module, &lookup);
    // requested is what the DriverSetup topology resolves to against the module; current is what
    // the module reports now, empty when it holds none.
    const std::string requested = resolver.resolveTopology();
    const std::string current = resolver.getCurrentTopology();

    // Simulation with a reset leaves the module untouched and opens a simulated session instead.
    if (reset && simulate) {
        openSimulatedReset(resolver, requested, std::move(wrapper), language, hostFlag, accessor);
        return;
    }
    // Reset picks by topology: a requested topology equal to the current one, ignoring case, gets
    // a soft reset, and any other a full reset to the requested one.
    if (reset) {
        if (sameTopology(requested, current)) {
            module.softReset();
        } else {
            module.reset(requested.c_str());
        }
    } else if (!current.empty()) {
        // Without a reset, a module that already holds a topology is not changed;
        // checkTopologyUnchanged compares it with the requested one.
        checkTopologyUnchanged(requested, current);
    } else {
        // A module that holds no topology yet gets the requested one.
        module.reset(requested.c_str());
    }
    // Also reached with simulation when no reset was asked for: the session is then built on the
    // real module's interface path.
    createDeviceSession(resourceName, std::move(wrapper), path.c_str(), language, hostFlag,
                        &sessionFactory(), &accessor);
}

void initSession(const char* resourceName, ViBoolean resetDevice, const char* optionString,
                 int32_t language, bool hostFlag, miivi::ErrorAccessorInterface& accessor,
                 ViSession* vi) {
    // Checked before any lock or session exists, so this failure has nothing to undo.
    if (vi == nullptr) {
        kzerr::ErrorBuilder error(kNullPointer, {__FILE__, __LINE__, kDriverComponent,
                                                 "ivierrors::ERR_NULL_POINTER"});
        error.data().addUsageString("kUsageTypeParameterName", "newVi");
        error.raise();
    }
    *vi = 0;
    // A null name is treated as empty, which initIviSession accepts only in simulation.
    if (resourceName == nullptr) {
        resourceName = "";
    }
    // Set before any step that can fail, so errors reported against vi 0, which use the default
    // language, come out in this one.
    miivi::getLanguageAccessor<Session>().setDefaultLanguage(language);

    kzerr::ScopedStatus status;
    kzslid::SessionInformationManager* manager = sessionManagerHolder().get(status);
    throwIfFailed(status);
    // Held to the end: inits and closes are serialised across processes.
    const kzslid::ScopedLock token(*manager, status);
    throwIfFailed(status);

    miivi::IviWrapper engine;
    std::string resolvedName;
    std::string resolvedOptions;
    bool logicalName = false;
    // Fills the name and options to use and tells whether resourceName was a logical name, which
    // decides ApplyDefaultSetup below.
    miivi::resolveResourceName(resourceName, optionString, engine, resolvedName, resolvedOptions,
                               logicalName);
    ViSession newVi = 0;
    engine.SpecificDriverNew(kDriverPrefix, resolvedOptions.c_str(), &newVi, 0);
    // From here on, any throw disposes of the new engine session through owner's destructor.
    ViSessionOwner owner(newVi);
    miivi::IviWrapper created(newVi);

    std::unique_ptr<SessionRegistrationGuard> registration;
    // Only real modules take part in the cross-process coexistence policy; a simulated session is
    // never recorded.
    if (created.Simulating() == VI_FALSE) {
        registration = registerAcrossProcesses(token, *manager, newVi, resolvedName);
    }
    InitFailureGuard driverSession(resolvedName, resetDevice, newVi, language, hostFlag,
                                   accessor);
    if (logicalName) {
        created.ApplyDefaultSetup(0);
    }
    // Commits follow the last step that can throw; the handle reaches *vi only then, and release
    // keeps owner from disposing of it.
    driverSession.commit();
    if (registration) {
        registration->commit();
    }
    *vi = owner.release();
}

// Example: topology abc with simulate true gives Simulate=True,DriverSetup=Topology:abc; an empty
// topology with VI_FALSE gives Simulate=False alone.
std::string topologyOptionString(const char* topology, ViBoolean simulate) {
    if (topology == nullptr) {
        kzerr::ErrorBuilder error(kNullPointer, {__FILE__, __LINE__, kDriverComponent,
                                                 "ivierrors::ERR_NULL_POINTER"});
        error.data().addUsageString("kUsageTypeParameterName", "topology");
        error.raise();
    }
    const std::string text(topology);
    // A topology such as x,Simulate=True is refused here, since its comma would append a second
    // Simulate option.
    if (text.find_first_of(",;=") != std::string::npos) {
        kzerr::ErrorBuilder error(kInvalidTopology, {__FILE__, __LINE__, kDriverComponent,
                                                     "seas_constants::ERR_INVALID_TOPOLOGY"});
        error.data().addUsageString("kUsageTypeTopology", text);
        error.raise();
    }
    // Any value other than VI_FALSE counts as simulation.
    std::string options = simulate != VI_FALSE ? "Simulate=True" : "Simulate=False";
    if (!text.empty()) {
        options += ",DriverSetup=Topology:" + text;
    }
    return options;
}

int32_t optionStringLanguage(const char* optionString) {
    // Only the DriverSetup text is parsed, with the parser that init uses, so its language rules
    // are the same.
    const std::string setup = extractDriverSetupText(optionString);
    return SwitchDriverSetupParser(setup.c_str()).language();
}

}  // namespace kzswitchhx6
