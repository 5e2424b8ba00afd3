/*
 * Resets channels, the settling time and every channel state under one switch-state buffer lock.
 * The commit is reached only after every step has returned without throwing.
 */
#include "sass/apis/SoftResetAPI.h"

#include "kzvold/tStatus.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"

namespace sass {

void SoftResetAPI::softReset() {
    AutoSwitchStateBufferLock lock(proxy_, false);
    channels_.resetToInitialState(lock);
    nKZVOLDS100::tStatus status;
    proxy_->setSettlingTime(defaultSettlingTime_, status);
    nKZVOLDS100::tStatus::throwIfFailed(status);
    const size_t channelCount = channelStates_.size();
    for (size_t channel = 0; channel < channelCount; ++channel) {
        channelStates_.at(channel).reset();
    }
    lock.commit();
    lock.release();
}

}  // namespace sass
