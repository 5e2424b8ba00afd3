#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"

#include <algorithm>
#include <limits>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "errors/Exception.h"
#include "kzvold/StatusCodes.h"
#include "kzvold/tStatus.h"
#include "sass/utility/ErrorCodes.h"
#include "sass/utility/SpareSlot.h"
#include "sass/utility/stringUtilities.h"

namespace sass {

using nKZVOLDS100::tStatus;

namespace {

// Sends a request, and sends it again while it answers busy (at once at first, then after the
// growing pauses of busyPauseBefore) until the busy answers have lasted the limit. No pause
// reaches beyond the limit. The status comes in fresh and holds the last answer.
template <typename Request>
void sendWhileBusy(Request&& request, std::chrono::steady_clock::duration limit,
                   BusyRetryClockInterface& clock, tStatus& status) {
    const auto start = clock.now();
    for (unsigned resend = 0;; ++resend) {
        if (resend > 0) {
            status = tStatus{};
        }
        request(status);
        if (status.code != nKZVOLDS100::kzvolderr_tryAgain) {
            return;
        }
        const auto elapsed = clock.now() - start;
        if (elapsed >= limit) {
            return;
        }
        const auto pause = std::min(busyPauseBefore(resend), limit - elapsed);
        if (pause > std::chrono::steady_clock::duration::zero()) {
            clock.sleepFor(pause);
        }
    }
}

// Unlike tStatus::throwIfFailed, throws even while another exception unwinds: a lock that was
// not taken must not be released, and an unwinding caller may still catch it.
[[noreturn]] void raise(const tStatus& status) {
    kzerr::Exception error;
    tStatus::toJson(status, error.status());
    throw error;
}

// The queue storage of the last lock that ended, lent to the next lock: every operation takes a
// lock, and a queue of its own would allocate for each one. A lock taken while the storage is
// lent finds nothing to borrow and allocates as before.
SpareSlot<std::vector<uint32_t>>& spareQueues() {
    static SpareSlot<std::vector<uint32_t>> spare;
    return spare;
}

// Larger queues are rare (resets) and not kept for the life of the process.
constexpr size_t kKeptQueueCapacity = 4096;

}  // namespace

uint32_t narrowWordCount(size_t count) {
    if (count > std::numeric_limits<uint32_t>::max()) {
        tStatus status;
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly);
        raise(status);
    }
    return static_cast<uint32_t>(count);
}

AutoSwitchStateBufferLock::AutoSwitchStateBufferLock(
    kzhx6::iInterfaceProxy_switch* proxy, bool forReset,
    std::chrono::steady_clock::duration busyRetryLimit, BusyRetryClockInterface& clock)
    : proxy_(proxy),
      // Taken before the lock: nothing may fail once the lock is held.
      keptQueue_(spareQueues().take()),
      busyRetryLimit_(busyRetryLimit),
      clock_(&clock) {
    if (proxy_ == nullptr) {
        raiseNullPointer("proxy");
    }
    tStatus status;
    sendWhileBusy(
        [this, forReset](tStatus& attempt) {
            if (forReset) {
                proxy_->lockForReset(attempt);
            } else {
                proxy_->lock(attempt);
            }
        },
        busyRetryLimit_, *clock_, status);
    if (status.isError()) {
        raise(status);
    }
    words_.swap(*keptQueue_);
}

AutoSwitchStateBufferLock::~AutoSwitchStateBufferLock() {
    if (!released_) {
        tStatus status;
        sendUnlock(status);
    }
    if (keptQueue_ == nullptr) {
        return;
    }
    if (words_.capacity() > keptQueue_->capacity() && words_.capacity() <= kKeptQueueCapacity) {
        words_.clear();
        words_.swap(*keptQueue_);
    }
    spareQueues().giveBack(std::move(keptQueue_));
}

void AutoSwitchStateBufferLock::release() {
    if (released_) {
        return;
    }
    released_ = true;
    tStatus status;
    sendUnlock(status);
    if (status.isError()) {
        raise(status);
    }
}

void AutoSwitchStateBufferLock::sendUnlock(tStatus& status) {
    // appendCommands keeps the queue within 32 bits, so the count is exact.
    const uint32_t count = static_cast<uint32_t>(words_.size());
    const uint32_t* first = words_.empty() ? nullptr : words_.data();
    sendWhileBusy(
        [this, first, count](tStatus& attempt) {
            proxy_->executeCommandsAndUnlock(first, count, commit_, attempt);
        },
        busyRetryLimit_, *clock_, status);
}

void AutoSwitchStateBufferLock::appendCommands(const std::vector<uint32_t>& words) {
    commit_ = false;
    if (released_) {
        // The words could no longer reach the driver.
        tStatus status;
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly);
        raise(status);
    }
    narrowWordCount(words_.size() + words.size());
    words_.insert(words_.end(), words.begin(), words.end());
}

}  // namespace sass
