#include "kzslid/autoclose/AutoCloseChannel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "errors/ScopedStatus.h"
#include "kzslid/ipc/Semaphore.h"
#include "kzslid/shared/SessionInformationRecord.h"

namespace kzslid {

SessionKey SessionKey::fromRecord(const uint8_t* record) {
    SessionKey key;
    std::memcpy(key.words, record + record::kSessionHandle, sizeof key.words);
    return key;
}

bool SessionKey::operator<(const SessionKey& other) const {
    return std::lexicographical_compare(words, words + 5, other.words, other.words + 5);
}

bool SessionKey::operator==(const SessionKey& other) const {
    return std::memcmp(words, other.words, sizeof words) == 0;
}

std::string channelSuffix(const SessionKey& key) {
    char suffix[80];
    std::snprintf(suffix, sizeof suffix, "_%d_%d_%d", static_cast<int>(key.sessionHandle()),
                  static_cast<int>(static_cast<int32_t>(key.words[3])),
                  static_cast<int>(static_cast<int32_t>(key.words[4])));
    return suffix;
}

CrossProcessAutoCloseSharedObjects::CrossProcessAutoCloseSharedObjects(
    const std::string& baseName, const SessionKey& key, kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    const std::string suffix = channelSuffix(key);
    auto segment = std::make_unique<FixedSizeSharedMemory>(
        (baseName + "CrossProcessAutoCloseThreadSharedMemory" + suffix).c_str(), 4, status);
    if (status.isError()) {
        return;
    }
    auto request = std::make_unique<CrossProcessSemaphore>(
        (baseName + "CrossProcessAutoCloseThreadSemaphore" + suffix).c_str(),
        nKZVOLD000::tSemaphore::kOpenOrCreate, status);
    if (status.isError()) {
        return;
    }
    auto reciprocal = std::make_unique<CrossProcessSemaphore>(
        (baseName + "CrossProcessAutoCloseThreadReciprocalSemaphore" + suffix).c_str(),
        nKZVOLD000::tSemaphore::kOpenOrCreate, status);
    if (status.isError()) {
        return;
    }
    segment_ = std::move(segment);
    request_ = std::move(request);
    reciprocal_ = std::move(reciprocal);
}

CrossProcessAutoCloseSharedObjects::~CrossProcessAutoCloseSharedObjects() {
    reciprocal_.reset();
    request_.reset();
    segment_.reset();
}

uint32_t CrossProcessAutoCloseSharedObjects::state(kzerr::Status& status) {
    if (status.isError() || !opened()) {
        return kChannelStop;
    }
    uint32_t value = 0;
    std::memcpy(&value, segment_->data(), sizeof value);
    return value;
}

void CrossProcessAutoCloseSharedObjects::setState(uint32_t state) {
    std::memcpy(segment_->data(), &state, sizeof state);
}

bool CrossProcessAutoCloseSharedObjects::requestClose(kzerr::Status& status) {
    if (status.isError() || !opened()) {
        return false;
    }
    {
        const ScopedLock locked(*segment_, status);
        if (!locked.locked()) {
            return false;
        }
        // A late answer to an earlier request would pass for this one's.
        drain(*reciprocal_);
        setState(kChannelCloseRequested);
        request_->post();
    }
    return reciprocal_->timedWait(kListenerAnswerMilliseconds, status);
}

bool CrossProcessAutoCloseSharedObjects::stop(kzerr::Status& status) {
    if (status.isError() || !opened()) {
        return false;
    }
    {
        const ScopedLock locked(*segment_, status);
        if (!locked.locked()) {
            return false;
        }
        const uint32_t was = state(status);
        if (was != kChannelCloseRequested && was != kChannelListening) {
            return false;
        }
        setState(kChannelStop);
        if (was == kChannelCloseRequested) {
            // A close is under way, possibly in this very thread: waiting could deadlock.
            return false;
        }
        request_->post();
    }
    reciprocal_->timedWait(kListenerAnswerMilliseconds, status);
    return true;
}

void CrossProcessAutoCloseSharedObjects::drain(SemaphoreInterface& semaphore) {
    for (;;) {
        kzerr::ScopedStatus own;
        if (!semaphore.timedWait(0, own)) {
            return;
        }
    }
}

}  // namespace kzslid
