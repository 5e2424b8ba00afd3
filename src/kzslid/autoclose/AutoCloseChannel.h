#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "errors/Status.h"
#include "kzslid/ipc/CrossProcessSemaphore.h"
#include "kzslid/shared/SharedMemory.h"

namespace kzslid {

// The five words at bytes 0x18..0x3F of a session record: session handle, owner pid and
// start time, writer pid and start time.
struct SessionKey {
    uint64_t words[5] = {};

    static SessionKey fromRecord(const uint8_t* record);
    uint32_t sessionHandle() const { return static_cast<uint32_t>(words[0]); }
    bool operator<(const SessionKey& other) const;
    bool operator==(const SessionKey& other) const;
};

// Closes the session of a handle; its result is not examined.
using CloseCallback = int32_t (*)(uint32_t sessionHandle);

// The word a channel's state segment holds.
enum ChannelState : uint32_t {
    kChannelUnused = 0,  // a newly created segment is zero-filled
    kChannelCloseRequested = 1,
    kChannelListening = 2,
    kChannelStop = 3,
};

inline constexpr uint32_t kListenerAnswerMilliseconds = 1000;

// The named objects through which a requester rings a session's listener: a 4-byte state
// segment and the request and reciprocal semaphores.
class CrossProcessAutoCloseSharedObjectsInterface {
public:
    virtual ~CrossProcessAutoCloseSharedObjectsInterface() = default;
    virtual SharedMemoryInterface& sharedMemory() = 0;
    virtual SemaphoreInterface& semaphore() = 0;
    virtual SemaphoreInterface& reciprocalSemaphore() = 0;

    // Under the segment's lock. Reading with an error in the status, or without the lock,
    // yields kChannelStop.
    uint32_t state(kzerr::Status& status);
    // Written through to the segment's file.
    void setState(uint32_t state, kzerr::Status& status);
};

// Created by whoever opens them first and named after the session handle and the writer's
// identity, so that any process finds them and a later process never meets an earlier one's.
class CrossProcessAutoCloseSharedObjects : public CrossProcessAutoCloseSharedObjectsInterface {
public:
    // On a failure the objects opened so far are closed again and the status holds the error.
    CrossProcessAutoCloseSharedObjects(const std::string& baseName, const SessionKey& key,
                                       kzerr::Status& status);
    ~CrossProcessAutoCloseSharedObjects() override;
    CrossProcessAutoCloseSharedObjects(const CrossProcessAutoCloseSharedObjects&) = delete;
    CrossProcessAutoCloseSharedObjects& operator=(const CrossProcessAutoCloseSharedObjects&) =
        delete;

    bool opened() const { return reciprocal_ != nullptr; }
    SharedMemoryInterface& sharedMemory() override { return *segment_; }
    SemaphoreInterface& semaphore() override { return *request_; }
    SemaphoreInterface& reciprocalSemaphore() override { return *reciprocal_; }

private:
    std::unique_ptr<SharedMemoryInterface> segment_;
    std::unique_ptr<CrossProcessSemaphore> request_;
    std::unique_ptr<CrossProcessSemaphore> reciprocal_;
};

class CrossProcessAutoCloseSharedObjectsFactoryInterface {
public:
    virtual ~CrossProcessAutoCloseSharedObjectsFactoryInterface() = default;
    // Opens or creates the channel of the key; null with the error in the status.
    virtual std::unique_ptr<CrossProcessAutoCloseSharedObjectsInterface> create(
        const SessionKey& key, kzerr::Status& status) = 0;
};

class CrossProcessAutoCloseSharedObjectsFactory
    : public CrossProcessAutoCloseSharedObjectsFactoryInterface {
public:
    explicit CrossProcessAutoCloseSharedObjectsFactory(std::string baseName)
        : baseName_(std::move(baseName)) {}
    std::unique_ptr<CrossProcessAutoCloseSharedObjectsInterface> create(
        const SessionKey& key, kzerr::Status& status) override;

private:
    std::string baseName_;
};

// Takes every count the semaphore holds, such as a request nobody served.
void drainSemaphore(SemaphoreInterface& semaphore);

// The channel name suffix "_<handle>_<writer pid>_<writer start time, low 32 bits>".
std::string channelSuffix(const SessionKey& key);

}  // namespace kzslid
