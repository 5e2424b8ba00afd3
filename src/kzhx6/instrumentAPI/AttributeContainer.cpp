/*
 * Builds a fixed table of read-only instrument attributes and registers each in a session's
 * registry, with registered_ counting how many of the table's first entries the registry holds.
 * The constructor and destructor share removeAll, which unregisters from the end of that prefix
 * backwards, so removal mirrors registration. Each attribute shares the NotSettable hook of its
 * type, and only temperature and initially connected channels carry a getter.
 */
#include "kzhx6/instrumentAPI/AttributeContainer.h"

#include <exception>

#include "atat/Attribute.h"
#include "atat/AttributeCodes.h"
#include "errors/Exception.h"
#include "kzhx6/instrumentAPI/InstrumentAttributeIds.h"

namespace kzhx6 {

namespace {

// The value stored with the temperature attribute, which also carries temperatureGetter_.
constexpr double kDefaultTemperature = 25.0;

}  // namespace

AttributeContainer::AttributeContainer(iInterfaceProxy_kzhx6& proxy,
                                       const ascapsu::TopologyCaps& topologyCaps,
                                       const ascapsu::SignalCaps& signalCaps, uint64_t relayCount,
                                       const std::string& serialNumber, const std::string& model,
                                       const sass::Topology& topology,
                                       const sass::ConnectionMap& initialPairs,
                                       atat::AttributeRegistry& registry)
    : temperatureGetter_(proxy),
      initiallyConnectedGetter_(&topology, initialPairs),
      intNotSettable_(atat::kNotSettableErrorCode),
      doubleNotSettable_(atat::kNotSettableErrorCode),
      stringNotSettable_(atat::kNotSettableErrorCode),
      registry_(registry) {
    namespace id = attribute_id;
    // The hooks passed to each attribute are members declared before attributes_, so they are
    // destroyed after every attribute that points at them.
    auto addInt = [this](int32_t attributeId, int32_t value) {
        attributes_.emplace_back(new atat::Attribute<int32_t>(attributeId, "", false, value,
                                                              nullptr, nullptr, &intNotSettable_));
    };
    auto addDouble = [this](int32_t attributeId, double value,
                            atat::Getter<double>* getter = nullptr) {
        attributes_.emplace_back(new atat::Attribute<double>(attributeId, "", false, value, nullptr,
                                                             getter, &doubleNotSettable_));
    };
    auto addString = [this](int32_t attributeId, const std::string& value, bool dirty,
                            atat::Getter<std::string>* getter = nullptr) {
        attributes_.emplace_back(new atat::Attribute<std::string>(
            attributeId, "", dirty, value, nullptr, getter, &stringNotSettable_));
    };

    // The channel count comes from the topology's channel names, not from topologyCaps as rows,
    // columns and wires do.
    addInt(id::kChannelCount, static_cast<int32_t>(topology.channelNames.size()));
    addInt(id::kRows, topologyCaps.rows);
    addInt(id::kColumns, topologyCaps.columns);
    addInt(id::kRelayCount, static_cast<int32_t>(relayCount));
    addInt(id::kWires, topologyCaps.wires);
    addDouble(id::kBandwidth, signalCaps.bandwidth);
    addDouble(id::kCharacteristicImpedance, signalCaps.characteristicImpedance);
    addDouble(id::kMaxAcVoltage, signalCaps.maxAcVoltage);
    addDouble(id::kMaxCarryAcCurrent, signalCaps.maxCarryAcCurrent);
    addDouble(id::kMaxCarryAcPower, signalCaps.maxCarryAcPower);
    addDouble(id::kMaxCarryDcCurrent, signalCaps.maxCarryDcCurrent);
    addDouble(id::kMaxCarryDcPower, signalCaps.maxCarryDcPower);
    addDouble(id::kMaxDcVoltage, signalCaps.maxDcVoltage);
    addDouble(id::kMaxSwitchingAcCurrent, signalCaps.maxSwitchingAcCurrent);
    addDouble(id::kMaxSwitchingAcPower, signalCaps.maxSwitchingAcPower);
    addDouble(id::kMaxSwitchingDcCurrent, signalCaps.maxSwitchingDcCurrent);
    addDouble(id::kMaxSwitchingDcPower, signalCaps.maxSwitchingDcPower);
    addDouble(id::kTemperature, kDefaultTemperature, &temperatureGetter_);
    addString(id::kSerialNumber, serialNumber, false);
    addString(id::kModel, model, false);
    // This is the only attribute added with the dirty flag set, and its getter is built from the
    // topology and the initial pairs.
    addString(id::kInitiallyConnectedChannels, "", true, &initiallyConnectedGetter_);

    try {
        for (const auto& attribute : attributes_) {
            registry_.add(attribute.get());
            // registered_ is counted only after add returns, so it never includes an attribute the
            // registry refused.
            ++registered_;
        }
    } catch (...) {
        // The registry must not point at attributes that are about to be destroyed.
        removeAll();
        // The error is rethrown once the registry is emptied; members then unwind without the
        // destructor running.
        throw;
    }
}

AttributeContainer::~AttributeContainer() {
    removeAll();
}

void AttributeContainer::removeAll() noexcept {
    try {
        while (registered_ > 0) {
            // Index registered_ - 1 is the newest attribute still registered, so a partial
            // registration from the constructor is undone exactly.
            registry_.remove(attributes_[registered_ - 1].get());
            --registered_;
        }
    } catch (const kzerr::ExceptionBase&) {
        // Dropped: a destructor reports nothing.
    } catch (const std::exception&) {
    }
    // Zeroed even after a failed removal, so registered_ no longer claims attributes the loop gave
    // up on.
    registered_ = 0;
}

}  // namespace kzhx6
