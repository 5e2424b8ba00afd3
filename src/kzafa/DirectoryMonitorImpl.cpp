/*
 * Waits for changes in a set of folders through one inotify descriptor, and lets another thread
 * interrupt the wait through a non-blocking pipe. The constructor opens the pipe, then the inotify
 * descriptor, then adds one watch per path in order, so watches_[i] belongs to paths[i]. wait
 * polls both descriptors, lets the pipe win, and otherwise reads one event and maps its watch back
 * to a path index. Failures in the constructor and in wait are thrown through the raise helpers at
 * the top.
 */
#include "kzafa/DirectoryMonitorImpl.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <new>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "errors/Exception.h"
#include "errors/InternalError.h"
#include "kzvold/StatusCodes.h"

namespace kzafa {
namespace {

constexpr char kComponent[] = "kzswitch_sae";

// A change of any entry of the folder, and the folder's own deletion or move.
constexpr uint32_t kWatchMask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                                IN_MOVE_SELF;
static_assert(kWatchMask == 0xFCE, "watch mask");

// Room for one event header and a short name, never for two events; a longer name is read
// again with a larger buffer.
constexpr size_t kFirstReadSize = 31;
constexpr size_t kReadGrowth = 15;

// Throws osFault with the caller's line, and attaches the errno as an internal-error detail.
[[noreturn]] void raiseOsFault(int error, int line) {
    kzerr::Status status;
    status.setError(static_cast<int32_t>(nKZVOLDS100::kzvolderr_osFault),
                    kzerr::ErrorLocation{__FILE__, line, kComponent, "kzvolderr_osFault"});
    kzerr::addErrnoInternalError(status.appendPoint(2), error, status.growHandler());
    kzerr::throwStatus(std::move(status));
}

// Throws operationTimedOut with a kzafa_debug object that records the time-out asked for, such as
// requested_timeout_ms 500 for wait(500).
[[noreturn]] void raiseTimedOut(unsigned timeoutMs, int line) {
    kzerr::Status status;
    status.setError(static_cast<int32_t>(nKZVOLDS100::kzvolderr_operationTimedOut),
                    kzerr::ErrorLocation{__FILE__, line, kComponent,
                                         "kzvolderr_operationTimedOut"});
    const kzerr::JsonGrowHandler grow = status.growHandler();
    char* position = kzerr::JsonText::beginObject(status.appendPoint(2), "kzafa_debug", grow);
    kzerr::JsonText::addUInt(position, "requested_timeout_ms", timeoutMs, grow);
    kzerr::throwStatus(std::move(status));
}

[[noreturn]] void raiseMemoryFull(int line) {
    kzerr::Status status;
    status.setError(static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull),
                    kzerr::ErrorLocation{__FILE__, line, kComponent, "kzvolderr_memoryFull"});
    kzerr::throwStatus(std::move(status));
}

// The write end must not block, so wake never stalls on a full pipe.
void setNonBlocking(int fd) {
    int result = 0;
    do {
        result = ::fcntl(fd, F_SETFL, O_NONBLOCK);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        raiseOsFault(errno, __LINE__);
    }
}

void closeRetrying(int fd) {
    // -1 marks a descriptor that was never opened or is already closed, so release can run on a
    // partly built object and can run twice.
    if (fd == -1) {
        return;
    }
    while (::close(fd) != 0 && errno == EINTR) {
    }
}

}  // namespace

DirectoryMonitorImpl::DirectoryMonitorImpl(const char* const* paths, uint32_t count) {
    try {
        int ends[2] = {-1, -1};
        if (::pipe(ends) != 0) {
            raiseOsFault(errno, __LINE__);
        }
        wakeRead_ = ends[0];
        wakeWrite_ = ends[1];
        setNonBlocking(wakeRead_);
        setNonBlocking(wakeWrite_);
        inotifyFd_ = ::inotify_init1(IN_CLOEXEC);
        if (inotifyFd_ < 0) {
            raiseOsFault(errno, __LINE__);
        }
        try {
            // At least eight slots, so pushing one watch per path never reallocates; a failed
            // reservation becomes memoryFull.
            watches_.reserve(std::max<size_t>(count, 8));
        } catch (const std::bad_alloc&) {
            raiseMemoryFull(__LINE__);
        }
        for (uint32_t i = 0; i < count; ++i) {
            const int watch = ::inotify_add_watch(inotifyFd_, paths[i], kWatchMask);
            if (watch < 0) {
                raiseOsFault(errno, __LINE__);
            }
            watches_.push_back(watch);
        }
    } catch (...) {
        // A constructor that throws runs no destructor, so the descriptors opened so far are
        // closed here before the exception goes on.
        release();
        throw;
    }
}

DirectoryMonitorImpl::~DirectoryMonitorImpl() { release(); }

void DirectoryMonitorImpl::release() {
    // Watches are removed only while the inotify descriptor is still open, and each slot is reset,
    // so a later call finds nothing to remove.
    for (int32_t& watch : watches_) {
        if (watch != -1 && inotifyFd_ != -1) {
            ::inotify_rm_watch(inotifyFd_, watch);
        }
        watch = -1;
    }
    watches_.clear();
    closeRetrying(inotifyFd_);
    closeRetrying(wakeRead_);
    closeRetrying(wakeWrite_);
    inotifyFd_ = wakeRead_ = wakeWrite_ = -1;
}

bool DirectoryMonitorImpl::wait(unsigned timeoutMs, int* changedIndex) {
    using Clock = std::chrono::steady_clock;
    // poll rather than select: a descriptor numbered past FD_SETSIZE is as good as any other.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd watched[2] = {{wakeRead_, POLLIN, 0}, {inotifyFd_, POLLIN, 0}};
        int ready = 0;
        for (;;) {
            int pollMs = -1;
            // With kNoTimeout, poll gets -1 and waits without end; otherwise the time left is
            // rounded up to whole milliseconds and clamped to what poll accepts, so 0.3 ms left
            // polls for 1 ms rather than 0.
            if (timeoutMs != kNoTimeout) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline -
                                                                              Clock::now());
                pollMs = static_cast<int>(
                    std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
            }
            ready = ::poll(watched, 2, pollMs);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            // A wait longer than poll can take in one call goes on until its deadline.
            if (ready == 0 && timeoutMs != kNoTimeout && Clock::now() < deadline) {
                continue;
            }
            break;
        }
        if (ready < 0) {
            raiseOsFault(errno, __LINE__);
        }
        if (ready == 0) {
            raiseTimedOut(timeoutMs, __LINE__);
        }
        // The pipe is never drained: one wake ends every later wait.
        if (watched[0].revents != 0) {
            // The pipe is tested first, so a wake wins even when a folder event is ready at the
            // same time.
            return false;
        }
        std::vector<char> buffer;
        ssize_t length = 0;
        for (size_t size = kFirstReadSize;; size += kReadGrowth) {
            try {
                buffer.resize(size);
            } catch (const std::bad_alloc&) {
                raiseMemoryFull(__LINE__);
            }
            do {
                length = ::read(inotifyFd_, buffer.data(), buffer.size());
            } while (length < 0 && errno == EINTR);
            if (length > 0) {
                break;
            }
            // read fails with EINVAL when the buffer cannot hold the next event, and the buffer
            // then grows by 15 bytes; for a 56-byte event, reads of 31 and 46 bytes fail and a
            // read of 61 succeeds.
            if (length < 0 && errno != EINVAL) {
                raiseOsFault(errno, __LINE__);
            }
        }
        inotify_event event;
        // The header is copied out because the char buffer need not be aligned for inotify_event;
        // only the first event read is looked at.
        std::memcpy(&event, buffer.data(), sizeof event);
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
            // An overflowed queue names no folder, so waiting starts again toward the same
            // deadline.
            continue;
        }
        if (changedIndex != nullptr) {
            // inotify gives a path named twice the same watch, so the first of its indices is
            // reported.
            const auto found = std::find(watches_.begin(), watches_.end(), event.wd);
            *changedIndex = static_cast<int>(found - watches_.begin());
        }
        return true;
    }
}

void DirectoryMonitorImpl::wake() {
    // The four bytes are never read, since only the pipe's readiness matters; a write that fails
    // with EAGAIN finds the pipe full, and a full pipe already ends every wait.
    const uint32_t zero = 0;
    while (::write(wakeWrite_, &zero, sizeof zero) < 0 && errno == EINTR) {
    }
}

}  // namespace kzafa
