/*
 * Identifies a session by five words copied from its record and, by names built from that key,
 * opens the state segment and the two semaphores through which another process asks the session's
 * listener to close it. The state word is read and written through state and setState.
 * drainSemaphore empties a semaphore of leftover counts.
 */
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
    // Copies all 40 bytes of the key in one block, keeping the record's word order.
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
    // Example: handle 7, writer pid 1234 and start time 0x100000005 give "_7_1234_5"; a handle
    // above the int maximum prints as negative.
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
    // Each object goes into a local first, and the members are set only after all three have
    // opened. On any failure opened() therefore stays false, and the locals close whatever was
    // already opened when the constructor returns early.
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
    // Closes in the reverse of the opening order.
    reciprocal_.reset();
    request_.reset();
    segment_.reset();
}

std::unique_ptr<CrossProcessAutoCloseSharedObjectsInterface>
CrossProcessAutoCloseSharedObjectsFactory::create(const SessionKey& key, kzerr::Status& status) {
    if (status.isError()) {
        return nullptr;
    }
    auto channel = std::make_unique<CrossProcessAutoCloseSharedObjects>(baseName_, key, status);
    // On failure the half-opened channel is destroyed here and null is returned.
    if (status.isError()) {
        return nullptr;
    }
    return channel;
}

uint32_t CrossProcessAutoCloseSharedObjectsInterface::state(kzerr::Status& status) {
    if (status.isError()) {
        return kChannelStop;
    }
    const void* word = sharedMemory().data();
    if (word == nullptr) {
        return kChannelStop;
    }
    uint32_t value = 0;
    std::memcpy(&value, word, sizeof value);
    return value;
}

void CrossProcessAutoCloseSharedObjectsInterface::setState(uint32_t state,
                                                           kzerr::Status& status) {
    void* word = sharedMemory().data();
    if (status.isError() || word == nullptr) {
        return;
    }
    std::memcpy(word, &state, sizeof state);
    // commit writes the 4 bytes through, and its error lands in status.
    sharedMemory().commit(sizeof state, status);
}

void drainSemaphore(SemaphoreInterface& semaphore) {
    for (;;) {
        // Each wait gets a fresh status that is then dropped, so a failing wait ends the loop just
        // as an empty semaphore does.
        kzerr::ScopedStatus own;
        if (!semaphore.timedWait(0, own)) {
            return;
        }
    }
}

}  // namespace kzslid
