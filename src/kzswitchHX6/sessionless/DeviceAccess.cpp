#include "kzswitchHX6/sessionless/DeviceAccess.h"

#include <mutex>

#include "kzswitchHX6/init/DriverGlobals.h"
#include "kzsstutf8/MbsToUtf8.h"
#include "kzswitchHX6/session/TopologyHelper.h"

namespace kzswitchhx6 {

namespace {

constexpr char kExpertName[] = "kz-switch";
constexpr char kConfiguredTopology[] = "Configured Topology";

}  // namespace

SessionlessDevice::SessionlessDevice(const char* resourceName)
    : resourceName_(callerTextToUtf8(resourceName)),
      lookup_(resourceName_.c_str(), kExpertName),
      binding_(lookup_.getInterfacePath()) {}

void checkConfiguredTopology(Kzhx6SessionlessWrapperInterface& binding,
                             sass::SystemAPIHelperInterface& lookup) {
    const std::lock_guard<std::mutex> held(configuredTopologyMutex());
    TopologyHelper topology(kConfiguredTopology, &binding, &lookup);
    if (topology.getCurrentTopology().empty()) {
        binding.reset(topology.resolveTopology().c_str());
    }
}

}  // namespace kzswitchhx6
