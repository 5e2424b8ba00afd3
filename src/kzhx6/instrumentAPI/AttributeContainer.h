#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/core/noncopyable.hpp>

#include "atat/AttributeRegistry.h"
#include "atat/Hooks.h"
#include "atat/NotSettable.h"
#include "capabilities/SignalCaps.h"
#include "capabilities/TopologyCaps.h"
#include "kzhx6/instrumentAPI/TemperatureGetter.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_kzhx6.h"
#include "sass/attributes/InitiallyConnectedChannelsGetter.h"
#include "sass/topology/Topology.h"

namespace kzhx6 {

// The read-only attributes that describe an instrument (topology size, relay count, signal
// ratings, serial number, model, initially connected channels, temperature), registered in a
// session's registry for the life of the container. Every write is refused with 0xBFFA000D.
class AttributeContainer : private boost::noncopyable {
public:
    // Registers the attributes in table order; a failing registration removes those already
    // registered before it is raised. Nothing is owned but the attributes and their hooks;
    // proxy, topology, pairs and registry outlive the container.
    AttributeContainer(iInterfaceProxy_kzhx6& proxy, const ascapsu::TopologyCaps& topologyCaps,
                       const ascapsu::SignalCaps& signalCaps, uint64_t relayCount,
                       const std::string& serialNumber, const std::string& model,
                       const sass::Topology& topology, const sass::ConnectionMap& initialPairs,
                       atat::AttributeRegistry& registry);
    // Removes the attributes in reverse order; a failure ends the removals and is dropped.
    virtual ~AttributeContainer();

private:
    void removeAll() noexcept;

    TemperatureGetter temperatureGetter_;
    sass::InitiallyConnectedChannelsGetter initiallyConnectedGetter_;
    atat::NotSettable<int32_t> intNotSettable_;
    atat::NotSettable<double> doubleNotSettable_;
    atat::NotSettable<std::string> stringNotSettable_;
    std::vector<std::unique_ptr<iattr::AttributeBaseInterface>> attributes_;
    size_t registered_ = 0;
    atat::AttributeRegistry& registry_;
};

}  // namespace kzhx6
