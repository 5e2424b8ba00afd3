#include "capabilities/CapabilityRegistry.h"

#include <iterator>

#include "capabilities/Capabilities661x.h"
#include "capabilities/Capabilities662x.h"
#include "capabilities/Capabilities663x.h"

namespace ascapsu {
namespace {

// One object per model, a function-local static so that a lookup from another static
// initialiser never meets an unconstructed object; destroyed at unload in reverse order.
template <class Model>
const Model& model() {
    static const Model object{};
    return object;
}

template <class Model>
void buildModel() {
    const CapabilitiesInterface& capabilities = model<Model>();
    capabilities.getDeviceCaps();
    capabilities.getTimingCaps();
    capabilities.getSignalCaps();
    capabilities.getTopologyCaps();
}

// Builds every model and all its tables while the library loads, so that no caller pays for
// (or races on) the first use.
struct LoadTimeBuild {
    LoadTimeBuild() {
        capabilityRegistry();
        buildModel<Capabilities6610>();
        buildModel<Capabilities6611>();
        buildModel<Capabilities6612>();
        buildModel<Capabilities6620>();
        buildModel<Capabilities6621>();
        buildModel<Capabilities6622>();
        buildModel<Capabilities6630>();
        buildModel<Capabilities6631>();
        buildModel<Capabilities6632>();
    }
};

const LoadTimeBuild loadTimeBuild;

}  // namespace

CapabilityRegistry& capabilityRegistry() {
    static CapabilityRegistry registry;
    return registry;
}

const CapabilitiesInterface* capabilitiesForProductId(const CapabilityRegistry& /*registry*/,
                                                      uint32_t productId) {
    switch (productId) {
        case Capabilities6610::kProductId:
            return &model<Capabilities6610>();
        case Capabilities6611::kProductId:
            return &model<Capabilities6611>();
        case Capabilities6612::kProductId:
            return &model<Capabilities6612>();
        case Capabilities6620::kProductId:
            return &model<Capabilities6620>();
        case Capabilities6621::kProductId:
            return &model<Capabilities6621>();
        case Capabilities6622::kProductId:
            return &model<Capabilities6622>();
        case Capabilities6630::kProductId:
            return &model<Capabilities6630>();
        case Capabilities6631::kProductId:
            return &model<Capabilities6631>();
        case Capabilities6632::kProductId:
            return &model<Capabilities6632>();
        default:
            return nullptr;
    }
}

std::string defaultTopologyName(const CapabilitiesInterface& capabilities) {
    const TopologyCapsMap& topologies = capabilities.getTopologyCaps();
    const int32_t index = capabilities.getDeviceCaps().defaultTopologyIndex;
    if (index < 0 || static_cast<size_t>(index) >= topologies.size()) {
        return std::string();
    }
    return std::next(topologies.begin(), index)->first;
}

}  // namespace ascapsu
