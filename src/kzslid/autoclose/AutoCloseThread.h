#pragma once

#include <cstdint>
#include <memory>

#include "errors/Status.h"
#include "kzslid/autoclose/AutoCloseChannel.h"

namespace kzslid {

// The body of a session's listener thread: serves one request of its channel and ends.
class CrossProcessAutoCloseThreadInterface {
public:
    virtual ~CrossProcessAutoCloseThreadInterface() = default;
    virtual void run() = 0;
};

class CrossProcessAutoCloseThread : public CrossProcessAutoCloseThreadInterface {
public:
    CrossProcessAutoCloseThread(
        std::unique_ptr<CrossProcessAutoCloseSharedObjectsInterface> channel,
        uint32_t sessionHandle, CloseCallback callback)
        : channel_(std::move(channel)), sessionHandle_(sessionHandle), callback_(callback) {}

    // Waits for a request; closes the session when a close was asked (not after a stop) and
    // answers either way.
    void run() override;

private:
    std::unique_ptr<CrossProcessAutoCloseSharedObjectsInterface> channel_;
    uint32_t sessionHandle_;
    CloseCallback callback_;
};

class CrossProcessAutoCloseThreadFactoryInterface {
public:
    virtual ~CrossProcessAutoCloseThreadFactoryInterface() = default;
    virtual void setCallback(CloseCallback callback, kzerr::Status& status) = 0;
    // Opens or creates the key's channel and marks it listening; null with the error in the
    // status.
    virtual std::unique_ptr<CrossProcessAutoCloseThreadInterface> create(const SessionKey& key,
                                                                         kzerr::Status& status) = 0;
};

class CrossProcessAutoCloseThreadFactory : public CrossProcessAutoCloseThreadFactoryInterface {
public:
    // The channel factory is not owned.
    explicit CrossProcessAutoCloseThreadFactory(
        CrossProcessAutoCloseSharedObjectsFactoryInterface& channels)
        : channels_(channels) {}

    void setCallback(CloseCallback callback, kzerr::Status& status) override;
    std::unique_ptr<CrossProcessAutoCloseThreadInterface> create(const SessionKey& key,
                                                                 kzerr::Status& status) override;

private:
    CrossProcessAutoCloseSharedObjectsFactoryInterface& channels_;
    CloseCallback callback_ = nullptr;
};

}  // namespace kzslid
