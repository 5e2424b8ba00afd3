#include "kzswitchHX6/sessionless/DeviceAccess.h"

#include <optional>
#include <string>
#include <utility>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "errors/Exception.h"
#include "errors/ScopedStatus.h"
#include "kzslid/shared/Lockable.h"
#include "kzswitchHX6/DriverComponent.h"
#include "kzswitchHX6/init/DriverGlobals.h"
#include "kzsstutf8/MbsToUtf8.h"
#include "kzswitchHX6/session/TopologyHelper.h"
#include "sysapix/HResultException.h"

namespace kzswitchhx6 {

namespace {

constexpr char kExpertName[] = "kz-switch";
constexpr char kConfiguredTopology[] = "Configured Topology";
constexpr int32_t kInvalidResource = static_cast<int32_t>(0xBFFA4002u);
// The configuration service's answer for a property that the item does not hold.
constexpr HRESULT kPropertyAbsent = static_cast<HRESULT>(0x80040371u);

void throwIfFailed(kzerr::Status& status) {
    if (status.isError()) {
        kzerr::throwStatus(std::move(status));
    }
}

// The item's interface path. A simulated module is configured without one: there is nothing
// that the core library could open by it.
std::string interfacePathOf(const sass::SystemAPIHelper& lookup, const std::string& resourceName) {
    static const kzerr::ErrorLocation kLocation = {
        __FILE__, __LINE__, kDriverComponent, "seas_constants::ERR_INVALID_RESOURCE_DESCRIPTOR"};
    std::string path;
    try {
        path = lookup.getInterfacePath();
    } catch (const sysapix::HResultException& error) {
        if (error.hresult() != kPropertyAbsent) {
            throw;
        }
    }
    if (path.empty()) {
        kzerr::ErrorBuilder error(kInvalidResource, kLocation);
        error.data()
            .addElaboration("kAuxTermItemWithoutInterfacePath")
            .addUsageString("kUsageTypeInvalidIdentifier", resourceName);
        error.raise();
    }
    return path;
}

// The session table's machine-wide lock, held while a module's topology is looked at and
// reset: processes that reach the same fresh module reset it once, no check resets a module
// over a reset that another caller asked for, and neither runs while an initialisation checks
// or resets its topology.
class TopologyLock {
public:
    TopologyLock() {
        kzerr::ScopedStatus status;
        kzslid::SessionInformationManager* table = sessionManagerHolder().get(status);
        throwIfFailed(status);
        lock_.emplace(*table, status);
        throwIfFailed(status);
    }
    TopologyLock(const TopologyLock&) = delete;
    TopologyLock& operator=(const TopologyLock&) = delete;

private:
    std::optional<kzslid::ScopedLock> lock_;
};

}  // namespace

SessionlessDevice::SessionlessDevice(const char* resourceName)
    : resourceName_(callerTextToUtf8(resourceName)),
      lookup_(resourceName_.c_str(), kExpertName),
      binding_(interfacePathOf(lookup_, resourceName_)) {}

void checkConfiguredTopology(Kzhx6SessionlessWrapperInterface& binding,
                             sass::SystemAPIHelperInterface& lookup) {
    const TopologyLock held;
    TopologyHelper topology(kConfiguredTopology, &binding, &lookup);
    if (topology.getCurrentTopology().empty()) {
        binding.reset(topology.resolveTopology().c_str());
    }
}

void resetToTopology(Kzhx6SessionlessWrapperInterface& binding,
                     sass::SystemAPIHelperInterface& lookup, const char* topology) {
    TopologyHelper resolver(topology, &binding, &lookup);
    const std::string resolved = resolver.resolveTopology();
    const TopologyLock held;
    binding.reset(resolved.c_str());
}

}  // namespace kzswitchhx6
