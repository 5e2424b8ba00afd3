/*
 * Backs both per-channel flag attributes with the channel's usage byte in the shared switch state.
 * Each hook takes the switch-state lock, finds the channel by the attribute's channel name and
 * branches on the attribute id. afterSet commits only when it writes a new usage or the id is
 * neither flag. Otherwise it releases without committing.
 */
#include "sass/attributes/ChannelUsageGetterAndSetter.h"

#include <cstdint>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/apis/ChannelErrors.h"
#include "sass/attributes/AttributeIds.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"
#include "sass/switchstate/ChannelState.h"

namespace sass {

namespace {

// The error carries the channel name, so the caller can tell which channel blocked the change.
[[noreturn]] void raiseInUse(const char* channelName) {
    kzerr::ErrorBuilder error(seas_constants::ERR_RSRC_IN_USE,
                              KZ_ERROR_LOCATION("seas_constants::ERR_RSRC_IN_USE"));
    error.data().addUsageString("kUsageTypeChannelName", channelName);
    error.raise();
}

}  // namespace

void ChannelUsageGetterAndSetter::read(iattr::AttributeInterface<bool>& attribute) {
    AutoSwitchStateBufferLock lock(proxy_, false);
    const ChannelIndex channel(topology_->channelNames.indexOf(attribute.getChannelName()));
    const uint8_t usage = channelStates_->at(channel).usage();
    // Ids other than the two flags leave the attribute's value untouched.
    if (attribute.getId() == kAttrIsSourceChannel) {
        attribute.setCoerced(usage == kSourceChannel);
    } else if (attribute.getId() == kAttrIsConfigurationChannel) {
        attribute.setCoerced(usage == kConfigurationChannel);
    }
    lock.release();
}

void ChannelUsageGetterAndSetter::afterSet(iattr::AttributeInterface<bool>& attribute) {
    AutoSwitchStateBufferLock lock(proxy_, false);
    const ChannelIndex channel(topology_->channelNames.indexOf(attribute.getChannelName()));
    const uint8_t usage = channelStates_->at(channel).usage();
    const bool value = attribute.getCoerced();
    const int32_t id = attribute.getId();
    if (id == kAttrIsSourceChannel || id == kAttrIsConfigurationChannel) {
        // Example: setting the source flag on an ordinary, unconnected channel writes source.
        // Clearing the source flag on a configuration channel gives wanted = ordinary ≠ usage,
        // with usage == other, so that request is refused too.
        const uint8_t kind = id == kAttrIsSourceChannel ? kSourceChannel : kConfigurationChannel;
        const uint8_t other = id == kAttrIsSourceChannel ? kConfigurationChannel : kSourceChannel;
        const uint8_t wanted = value ? kind : kOrdinaryChannel;
        if (usage != wanted) {
            if (usage == other || usage_.isConnected(channel)) {
                raiseInUse(attribute.getChannelName());
            }
            usage_.setUsage(wanted, channel);
            lock.commit();
        }
    } else {
        // Any other id changes nothing but still commits.
        lock.commit();
    }
    lock.release();
}

}  // namespace sass
