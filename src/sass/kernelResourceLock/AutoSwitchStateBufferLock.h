#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/core/noncopyable.hpp>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_switch.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLockInterface.h"
#include "sass/kernelResourceLock/BusyRetry.h"

namespace sass {

// How long lock and unlock requests are sent again while the driver keeps answering busy
// (-52025, an interrupted request) before the busy answer is final. The resends follow the
// schedule of busyPauseBefore.
inline constexpr std::chrono::steady_clock::duration kSwitchStateBusyRetryLimit =
    std::chrono::seconds(5);

// The module's device-wide switch-state lock for one operation, on the stack of the thread that
// runs it. Building it waits for the lock; the operation queues its command words; release hands
// words and commit flag to the driver in the one request that releases the lock and raises the
// driver's failure, so a failed commit never passes for success. An operation that ends without
// release (an exception unwinds it) is released by the destructor, which drops the outcome.
class AutoSwitchStateBufferLock final : public AutoSwitchStateBufferLockInterface,
                                        private boost::noncopyable {
public:
    // Takes the lock (lockForReset when forReset, else lock), sending the request again while it
    // answers busy, for at most busyRetryLimit as the clock tells. Any failure is raised as
    // kzerr::Exception and no unlock follows. clock: outlives the lock.
    AutoSwitchStateBufferLock(
        kzhx6::iInterfaceProxy_switch* proxy, bool forReset,
        std::chrono::steady_clock::duration busyRetryLimit = kSwitchStateBusyRetryLimit,
        BusyRetryClockInterface& clock = steadyBusyRetryClock());

    // Releases the lock unless release did; never throws.
    ~AutoSwitchStateBufferLock() override;

    // Refuses (-52003) a queue that would exceed the 32-bit word count of the hand-off, and words
    // queued after release.
    void appendCommands(const std::vector<uint32_t>& words) override;
    void commit() override { commit_ = true; }

    // Sends executeCommandsAndUnlock with the queued words and the commit flag, again while it
    // answers busy (within the retry limit); a failure is raised as kzerr::Exception.
    // Whatever the answer, neither a later call nor the destructor sends the request again.
    void release();

    const std::vector<uint32_t>& queuedCommands() const { return words_; }
    bool committed() const { return commit_; }
    bool released() const { return released_; }

private:
    // The unlock request with its busy retries; the status holds the last answer.
    void sendUnlock(nKZVOLDS100::tStatus& status);

    kzhx6::iInterfaceProxy_switch* proxy_;
    // The storage lent to words_ and given back with it at the end.
    std::unique_ptr<std::vector<uint32_t>> keptQueue_;
    std::vector<uint32_t> words_;
    bool commit_ = false;
    bool released_ = false;
    std::chrono::steady_clock::duration busyRetryLimit_;
    BusyRetryClockInterface* clock_;
};

// The word count of a queue as the hand-off carries it; -52003 raised when it does not fit.
uint32_t narrowWordCount(size_t count);

}  // namespace sass
