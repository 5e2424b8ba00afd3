#pragma once

#include <cstdint>
#include <memory>

#include "errors/Status.h"
#include "kzslid/autoclose/AutoCloseChannel.h"

namespace kzslid {

// The requester's side of a session's channel.
class CrossProcessAutoCloseThreadSignallerInterface {
public:
    virtual ~CrossProcessAutoCloseThreadSignallerInterface() = default;
    // Tells a waiting listener to end without closing; true when one was waiting (then it has
    // answered or -52007 is in the status). False while a close is under way.
    virtual bool stop(kzerr::Status& status) = 0;
    // Rings the listener and waits for its answer (-52007 when it does not answer in time).
    virtual bool requestClose(kzerr::Status& status) = 0;
};

class CrossProcessAutoCloseThreadSignaller : public CrossProcessAutoCloseThreadSignallerInterface {
public:
    explicit CrossProcessAutoCloseThreadSignaller(
        std::unique_ptr<CrossProcessAutoCloseSharedObjectsInterface> channel)
        : channel_(std::move(channel)) {}

    bool stop(kzerr::Status& status) override;
    bool requestClose(kzerr::Status& status) override;

private:
    std::unique_ptr<CrossProcessAutoCloseSharedObjectsInterface> channel_;
    uint32_t timeoutMilliseconds_ = kListenerAnswerMilliseconds;
};

class CrossProcessAutoCloseThreadSignallerFactoryInterface {
public:
    virtual ~CrossProcessAutoCloseThreadSignallerFactoryInterface() = default;
    // Opens or creates the key's channel; null with the error in the status.
    virtual std::unique_ptr<CrossProcessAutoCloseThreadSignallerInterface> create(
        const SessionKey& key, kzerr::Status& status) = 0;
};

class CrossProcessAutoCloseThreadSignallerFactory
    : public CrossProcessAutoCloseThreadSignallerFactoryInterface {
public:
    // The channel factory is not owned.
    explicit CrossProcessAutoCloseThreadSignallerFactory(
        CrossProcessAutoCloseSharedObjectsFactoryInterface& channels)
        : channels_(channels) {}

    std::unique_ptr<CrossProcessAutoCloseThreadSignallerInterface> create(
        const SessionKey& key, kzerr::Status& status) override;

private:
    CrossProcessAutoCloseSharedObjectsFactoryInterface& channels_;
};

}  // namespace kzslid
