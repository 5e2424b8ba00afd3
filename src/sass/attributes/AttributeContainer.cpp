#include "sass/attributes/AttributeContainer.h"

#include <algorithm>
#include <exception>
#include <iterator>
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
    const size_t channelCount = topology->channelNames.size();
    const std::vector<uint8_t> usages = channelUsages(proxy, *channelStates, channelCount);
    // Never grown afterwards: the flags cannot move, and the registry keeps their addresses.
    std::vector<std::optional<atat::Attribute<bool>>>(2 * channelCount).swap(channelAttributes_);
    for (size_t channel = 0; channel < channelCount; ++channel) {
        const char* name = topology->channelNames.nameOf(channel).c_str();
        const uint8_t usage = usages[channel];
        channelAttributes_[2 * channel].emplace(kAttrIsSourceChannel, name, false,
                                                usage == kSourceChannel, nullptr,
                                                &channelUsageHooks_, &channelUsageHooks_);
        channelAttributes_[2 * channel + 1].emplace(kAttrIsConfigurationChannel, name, false,
                                                    usage == kConfigurationChannel, nullptr,
                                                    &channelUsageHooks_, &channelUsageHooks_);
    }
    // In the registry's key order (identifier, then caseless channel name) the registry merges
    // them into its table in one pass: a device attribute alone, a channel flag in the
    // topology's caseless channel order, in the order of their identifiers.
    struct Group {
        uint32_t id;
        iattr::AttributeBaseInterface* device;  // null for a channel flag
        size_t flag;                            // 0 source, 1 configuration
    };
    Group groups[] = {{static_cast<uint32_t>(kAttrSettlingTime), &settlingTime_, 0},
                      {static_cast<uint32_t>(kAttrIsDebounced), &isDebounced_, 0},
                      {static_cast<uint32_t>(kAttrInfinitePowerBudget), &infinitePowerBudget_, 0},
                      {static_cast<uint32_t>(kAttrIsSourceChannel), nullptr, 0},
                      {static_cast<uint32_t>(kAttrIsConfigurationChannel), nullptr, 1}};
    std::sort(std::begin(groups), std::end(groups),
              [](const Group& lhs, const Group& rhs) { return lhs.id < rhs.id; });
    std::vector<iattr::AttributeBaseInterface*> order;
    order.reserve(3 + channelAttributes_.size());
    for (const Group& group : groups) {
        if (group.device != nullptr) {
            order.push_back(group.device);
            continue;
        }
        for (const size_t channel : topology->channelsByCaselessName) {
            order.push_back(&*channelAttributes_[2 * channel + group.flag]);
        }
    }
    // All or none: a duplicate, which belongs to another, leaves the registry as it was.
    registry_->addAll(order);
    registered_ = std::move(order);
}

AttributeContainer::~AttributeContainer() {
    // Every attribute is taken out even after a removal fails: an entry left behind would
    // point at a destroyed attribute.
    try {
        registry_->removeAll(registered_);
    } catch (const std::exception&) {
        kzerr::Status status;
        atat::translateException(status);
        const bool failed = status.isError();
        // Only the verdict matters here; the details are dropped at once.
        status.release();
        if (failed) {
            nKZVOLD000::kzsdbgPrint(kRemovalFailedPrintLevel, kRemovalFailedLocation, "%s",
                                    "Failed! Could not remove attributes from registry.");
        }
    }
}

}  // namespace sass
