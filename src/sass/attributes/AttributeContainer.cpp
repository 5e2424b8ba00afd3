#include "sass/attributes/AttributeContainer.h"

#include <exception>
#include <vector>

#include "atat/NullObjects.h"
#include "atat/TranslateException.h"
#include "errors/Status.h"
#include "kzvold/Kzsdbg.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"
#include "sass/attributes/AttributeIds.h"
#include "sass/switchstate/ChannelState.h"
#include "sass/utility/ErrorCodes.h"

namespace sass {

namespace {

constexpr int32_t kRemovalFailedPrintLevel = 0x4000;
const nKZVOLD000::KzsdbgLocation kRemovalFailedLocation = {"sass/attributes/AttributeContainer",
                                                           __LINE__, "\n"};

// The usage byte of every channel, read under one switch-state lock of the proxy (released
// without commit): the buffer is shared with every other session and process of the module,
// and a session's proxy refuses a buffer that a reset gave another layout.
std::vector<uint8_t> channelUsages(kzhx6::iInterfaceProxy_switch* proxy,
                                   const ChannelStates& channelStates, size_t channelCount) {
    AutoSwitchStateBufferLock lock(proxy, false);
    std::vector<uint8_t> usages(channelCount);
    for (size_t channel = 0; channel < channelCount; ++channel) {
        usages[channel] = channelStates.at(channel).usage();
    }
    lock.release();
    return usages;
}

}  // namespace

AttributeContainer::AttributeContainer(kzhx6::iInterfaceProxy_switch* proxy,
                                       const Topology* topology, ConnectionStates* connectionStates,
                                       uint32_t defaultSettlingTime, ChannelStates* channelStates,
                                       RelayAPIInterface* relayOperations,
                                       RelayDriveBookkeeper* bookkeeper, bool infiniteDriveAllowed,
                                       atat::AttributeRegistry* registry)
    : settlingTimeRange_(seas_constants::ERR_INVALID_VALUE,
                         static_cast<double>(defaultSettlingTime) / kMicrosecondsPerSecond,
                         kMaximumSettlingTimeSeconds, true, false),
      settlingTimeHooks_(proxy),
      isDebouncedGetter_(relayOperations),
      channelUsageHooks_(proxy, topology, connectionStates, channelStates),
      infiniteDriveHooks_(bookkeeper, infiniteDriveAllowed),
      settlingTime_(kAttrSettlingTime, "", false, kMaximumSettlingTimeSeconds, &settlingTimeRange_,
                    &settlingTimeHooks_, &settlingTimeHooks_),
      isDebounced_(kAttrIsDebounced, "", false, true, nullptr, &isDebouncedGetter_,
                   &atat::notSettable<bool>()),
      infinitePowerBudget_(kAttrInfinitePowerBudget, "", false, false, nullptr,
                           &infiniteDriveHooks_, &infiniteDriveHooks_),
      registry_(registry) {
    // Only what this container added may be removed again: a duplicate belongs to another.
    std::vector<iattr::AttributeBaseInterface*> added;
    const auto add = [&](iattr::AttributeBaseInterface* attribute) {
        registry_->add(attribute);
        added.push_back(attribute);
    };
    try {
        add(&settlingTime_);
        add(&isDebounced_);
        add(&infinitePowerBudget_);
        const size_t channelCount = topology->channelNames.size();
        const std::vector<uint8_t> usages = channelUsages(proxy, *channelStates, channelCount);
        channelAttributes_.reserve(2 * channelCount);
        for (size_t channel = 0; channel < channelCount; ++channel) {
            const char* name = topology->channelNames.nameOf(channel).c_str();
            const uint8_t usage = usages[channel];
            channelAttributes_.push_back(std::make_unique<atat::Attribute<bool>>(
                kAttrIsSourceChannel, name, false, usage == kSourceChannel, nullptr,
                &channelUsageHooks_, &channelUsageHooks_));
            add(channelAttributes_.back().get());
            channelAttributes_.push_back(std::make_unique<atat::Attribute<bool>>(
                kAttrIsConfigurationChannel, name, false, usage == kConfigurationChannel, nullptr,
                &channelUsageHooks_, &channelUsageHooks_));
            add(channelAttributes_.back().get());
        }
    } catch (...) {
        // The registry must not keep pointers to what is about to be destroyed.
        for (iattr::AttributeBaseInterface* attribute : added) {
            try {
                registry_->remove(attribute);
            } catch (const std::exception&) {
                // Added by this container a moment ago; nothing else can remove it.
            }
        }
        throw;
    }
}

AttributeContainer::~AttributeContainer() {
    // Every attribute is taken out even after a removal fails: an entry left behind would
    // point at a destroyed attribute.
    bool failed = false;
    const auto removeFromRegistry = [this, &failed](auto* attribute) {
        try {
            registry_->remove(attribute);
        } catch (const std::exception&) {
            kzerr::Status status;
            atat::translateException(status);
            // Only the verdict matters here; the details are dropped at once.
            failed = failed || status.isError();
            status.release();
        }
    };
    for (auto& attribute : channelAttributes_) {
        removeFromRegistry(attribute.get());
        attribute.reset();
    }
    removeFromRegistry(&settlingTime_);
    removeFromRegistry(&isDebounced_);
    removeFromRegistry(&infinitePowerBudget_);
    if (failed) {
        nKZVOLD000::kzsdbgPrint(kRemovalFailedPrintLevel, kRemovalFailedLocation, "%s",
                                "Failed! Could not remove attributes from registry.");
    }
}

}  // namespace sass
