/*
 * Implements the device-node watcher on inotify, with a pipe that stop writes to so a blocked wait
 * wakes up. The constructor sorts the interface filter, creates the descriptors and adds the first
 * watches without scanning. wait hands out queued records oldest first. Otherwise it polls the
 * pipe and inotify, and offer and queue turn create and delete events of matching nodes into
 * records. Pending records form a linked list from pendingHead_ to pendingTail_. Spent ones go to
 * a free list of at most eight before being destroyed. Each step returns early once the status
 * holds an error.
 */
#include "kzvold/tNotificationDispatcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "kzvold/DriverPort.h"
#include "kzvold/ErrnoStatus.h"
#include "kzvold/Memory.h"
#include "kzvold/StatusCodes.h"
#include "kzvold/tThreadController.h"

namespace kzswitch_sae {
namespace nKZVOLD000 {
namespace {

// Failure locations recorded in the status with the source name.
constexpr char kSourceFile[] = "tNotificationDispatcher";
constexpr uint64_t kInotifyInitLine = 47;
constexpr uint64_t kAddWatchLine = 69;
constexpr uint64_t kPipeLine = 149;
constexpr uint64_t kScanLine = 191;
constexpr uint64_t kReadLine = 277;
constexpr uint64_t kPollLine = 350;
constexpr char kVectorFile[] = "tVector";
constexpr uint64_t kVectorLine = 819;
constexpr char kStringFile[] = "tBasicString";
constexpr uint64_t kStringLine = 1213;

// Node creation and removal in a watched folder, and removal of a watched folder itself.
constexpr uint32_t kNodeMask = IN_CREATE | IN_DELETE | IN_DELETE_SELF;
// One event header and the longest name.
constexpr size_t kReadSize = sizeof(inotify_event) + 256;
// Records kept for reuse; a release beyond this count destroys the record.
constexpr uint32_t kMaxFreeRecords = 8;

void setErrno(nKZVOLDS100::tStatus& status, int error, uint64_t line) {
    status.set(kzhx6::nKZVOLD000::errnoToStatus(error), kThreadComponent, kSourceFile, line);
}

// A node name split at its first two backslashes.
struct NodeName {
    const char* device;
    uint64_t deviceLength;
    const char* interface;  // null when the name has fewer than two backslashes
    uint64_t interfaceLength;
};

// Example: "dev0\net\3" gives device dev0 (length 4) and interface net (length 3); "dev0\net"
// gives a null interface with device dev0, and "dev0" keeps the whole name as device.
NodeName splitNodeName(const char* name) {
    NodeName split{name, std::strlen(name), nullptr, 0};
    const char* first = std::strchr(name, '\\');
    if (first == nullptr) {
        return split;
    }
    split.deviceLength = static_cast<uint64_t>(first - name);
    const char* second = std::strchr(first + 1, '\\');
    if (second != nullptr) {
        split.interface = first + 1;
        split.interfaceLength = static_cast<uint64_t>(second - split.interface);
    }
    return split;
}

}  // namespace

tNotificationDispatcher::tNotificationDispatcher(const char* const* names, uint32_t count,
                                                 nKZVOLDS100::tStatus& status)
    : nodeRoot_(kzport::deviceNodeRoot()),
      driverFolder_(nodeRoot_ + "/" + kzport::kDriverNodeFolder) {
    if (status.isError()) {
        return;
    }
    // wait polls the read end; stop writes one byte to the write end to wake it.
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        setErrno(status, errno, kPipeLine);
        return;
    }
    wakeRead_ = ends[0];
    wakeWrite_ = ends[1];
    try {
        filter_.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            // An empty name switches to matching everything: the names taken so far are dropped
            // and the rest are not read.
            if (names[i][0] == '\0') {
                matchAll_ = true;
                filter_.clear();
                break;
            }
            filter_.emplace_back(names[i]);
        }
    } catch (const std::bad_alloc&) {
        status.set(nKZVOLDS100::kzvolderr_memoryFull, kThreadComponent, kVectorFile, kVectorLine);
        return;
    }
    // Sorted so matches can binary_search in the same byte-wise order that std::string comparison
    // uses.
    std::sort(filter_.begin(), filter_.end());
    inotifyFd_ = ::inotify_init1(IN_CLOEXEC);
    if (inotifyFd_ < 0) {
        setErrno(status, errno, kInotifyInitLine);
    }
    // stopped_ starts true and becomes false only when set-up succeeds, so after a failed set-up
    // every wait returns at once.
    stopped_ = status.isError();
    // false: nodes already in the driver folder when the watcher starts are not reported.
    addWatches(false, status);
    stopped_ = status.isError();
}

tNotificationDispatcher::~tNotificationDispatcher() {
    for (int fd : {inotifyFd_, wakeRead_, wakeWrite_}) {
        if (fd != -1) {
            ::close(fd);
        }
    }
    // Records were constructed in raw blocks, so each one is destroyed explicitly and then its
    // block is freed.
    for (tEventRecord* list : {pendingHead_, free_}) {
        while (list != nullptr) {
            tEventRecord* next = list->next;
            list->~tEventRecord();
            ::operator delete(list);
            list = next;
        }
    }
}

void tNotificationDispatcher::stop() {
    // exchange lets only the first caller act, even when two threads call at the same time.
    if (stopRequested_.exchange(true)) {
        return;
    }
    stopped_ = true;
    const char byte = 'q';
    // The write is retried only on EINTR. One byte is enough, because wait returns after reading a
    // single byte.
    while (::write(wakeWrite_, &byte, 1) < 0 && errno == EINTR) {
    }
}

bool tNotificationDispatcher::matches(const char* interfaceName, uint64_t length) const {
    if (matchAll_) {
        return true;
    }
    // A null interface means the node name has fewer than two backslashes; such a node matches
    // only the match-all filter checked above.
    if (interfaceName == nullptr) {
        return false;
    }
    const std::string name(interfaceName, length);
    return std::binary_search(filter_.begin(), filter_.end(), name);
}

void tNotificationDispatcher::addWatches(bool scan, nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return;
    }
    // The root is watched once. While it does not exist (ENOENT), nothing is recorded and the
    // driver folder is not tried either.
    if (!devWatched_) {
        if (::inotify_add_watch(inotifyFd_, nodeRoot_.c_str(), kNodeMask) < 0) {
            if (errno != ENOENT) {
                setErrno(status, errno, kAddWatchLine);
            }
            return;
        }
        devWatched_ = true;
    }
    // wait calls this on every IN_CREATE; a live driver watch means the folder is already covered
    // and must not be scanned again.
    if (driverWatch_ != -1) {
        return;
    }
    driverWatch_ = ::inotify_add_watch(inotifyFd_, driverFolder_.c_str(), kNodeMask);
    if (driverWatch_ < 0) {
        // Reset to -1 so that the next IN_CREATE tries the watch again.
        driverWatch_ = -1;
        if (errno != ENOENT) {
            setErrno(status, errno, kAddWatchLine);
        }
        return;
    }
    // The scan runs after the watch is in place, so no node created in between goes unseen.
    if (scan) {
        scanDriverFolder(status);
    }
}

void tNotificationDispatcher::scanDriverFolder(nKZVOLDS100::tStatus& status) {
    DIR* folder = ::opendir(driverFolder_.c_str());
    if (folder == nullptr) {
        if (errno != ENOENT) {
            setErrno(status, errno, kScanLine);
        }
        return;
    }
    // Each existing entry is reported as created.
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        offer(entry->d_name, true, status);
    }
    ::closedir(folder);
}

void tNotificationDispatcher::offer(const char* name, bool created, nKZVOLDS100::tStatus& status) {
    const NodeName split = splitNodeName(name);
    if (!matches(split.interface, split.interfaceLength)) {
        return;
    }
    // The interface goes first, then the device. Without an interface, the part before the first
    // backslash (or the whole name) is reported as the interface, with an empty device text.
    if (split.interface != nullptr) {
        queue(created, split.interface, split.interfaceLength, split.device, split.deviceLength,
              status);
    } else {
        // Only a match-all filter gets here.
        queue(created, split.device, split.deviceLength, "", 0, status);
    }
}

void tNotificationDispatcher::readEvents(uint32_t& mask, nKZVOLDS100::tStatus& status) {
    alignas(inotify_event) char buffer[kReadSize];
    ssize_t length = 0;
    do {
        // One read takes as many whole events as fit; mask gathers the bits of all of them so wait
        // can react to any IN_CREATE.
        length = ::read(inotifyFd_, buffer, sizeof buffer);
    } while (length < 0 && errno == EINTR);
    if (length < 0) {
        setErrno(status, errno, kReadLine);
        return;
    }
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // The offset advances by the header plus the padded name length to the start of the next
        // event.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        mask |= event->mask;
        // When the driver folder itself is deleted, its watch is dropped and driverWatch_ is
        // reset, so a later IN_CREATE in the root adds the watch again.
        if ((event->mask & IN_DELETE_SELF) != 0 && event->wd == driverWatch_) {
            ::inotify_rm_watch(inotifyFd_, driverWatch_);
            driverWatch_ = -1;
            continue;
        }
        // Events without a name, such as those about a watched folder itself, carry no node.
        if ((event->mask & (IN_CREATE | IN_DELETE)) == 0 || event->len == 0 ||
            event->name[0] == '\0') {
            continue;
        }
        offer(event->name, (event->mask & IN_CREATE) != 0, status);
    }
}

void tNotificationDispatcher::wait(bool* matched, tNodeEvent* event,
                                   nKZVOLDS100::tStatus& status) {
    for (;;) {
        *matched = false;
        // Checked on every pass, so a stop or an error seen while polling ends the loop.
        if (stopped_ || status.isError()) {
            return;
        }
        // Queued records are handed out one per call, oldest first, before any polling.
        if (tEventRecord* record = takeOldest()) {
            if (event != nullptr) {
                event->created = record->created;
                // The text is copied out before release, which may reuse or destroy the record.
                event->deviceText.assign(record->deviceText.c_str(), record->deviceText.size());
                event->interfaceName.assign(record->interfaceName.c_str(),
                                            record->interfaceName.size());
            }
            release(record);
            *matched = true;
            return;
        }
        // poll rather than select: a descriptor numbered past FD_SETSIZE is as good as any
        // other.
        pollfd watched[2] = {{wakeRead_, POLLIN, 0}, {inotifyFd_, POLLIN, 0}};
        int ready = 0;
        do {
            // Blocks with no timeout until the pipe or inotify has data, retrying on EINTR.
            ready = ::poll(watched, 2, -1);
        } while (ready < 0 && errno == EINTR);
        if (ready < 0) {
            setErrno(status, errno, kPollLine);
            return;
        }
        char byte = 0;
        // A wake byte ends the wait with matched false; stop has also set stopped_, so later waits
        // return at the top.
        if ((watched[0].revents & POLLIN) != 0 && ::read(wakeRead_, &byte, 1) == 1) {
            return;
        }
        if ((watched[1].revents & POLLIN) != 0) {
            uint32_t mask = 0;
            readEvents(mask, status);
            // Any created entry sets IN_CREATE, and it may be the driver folder reappearing in the
            // root; addWatches with scan then reports the folder's current nodes.
            if ((mask & IN_CREATE) != 0) {
                // The driver folder may have been (re)created: watch it and report its nodes.
                addWatches(true, status);
            }
        }
    }
}

void tNotificationDispatcher::queue(bool created, const char* interfaceName,
                                    uint64_t interfaceLength, const char* deviceText,
                                    uint64_t deviceLength, nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return;
    }
    // A free record is reused before a new block is allocated.
    tEventRecord* record = free_;
    if (record != nullptr) {
        free_ = record->next;
        --freeCount_;
    } else {
        void* block = ::nKZVOLD000::allocateWithStatus(sizeof(tEventRecord), status);
        if (block == nullptr) {
            return;
        }
        record = new (block) tEventRecord;
    }
    record->next = nullptr;
    record->created = created;
    record->hasText = true;
    record->interfaceName.assign(interfaceName, interfaceLength);
    record->deviceText.assign(deviceText, deviceLength);
    // When a string fails to allocate, the record is released rather than queued, and the status
    // carries the memory failure.
    if (record->interfaceName.allocationFailed() || record->deviceText.allocationFailed()) {
        status.set(nKZVOLDS100::kzvolderr_memoryFull, kThreadComponent, kStringFile, kStringLine);
        release(record);
        return;
    }
    // Appending at the tail keeps the queue in arrival order for takeOldest.
    if (pendingTail_ != nullptr) {
        pendingTail_->next = record;
    } else {
        pendingHead_ = record;
    }
    pendingTail_ = record;
}

tNotificationDispatcher::tEventRecord* tNotificationDispatcher::takeOldest() {
    tEventRecord* record = pendingHead_;
    if (record != nullptr) {
        pendingHead_ = record->next;
        if (pendingHead_ == nullptr) {
            pendingTail_ = nullptr;
        }
    }
    return record;
}

void tNotificationDispatcher::release(tEventRecord* record) {
    // With eight records already free, any further record is destroyed instead of kept.
    if (freeCount_ >= kMaxFreeRecords) {
        record->~tEventRecord();
        ::operator delete(record);
        return;
    }
    record->next = free_;
    // hasText false marks a record that sits on the free list.
    record->hasText = false;
    free_ = record;
    ++freeCount_;
}

}  // namespace nKZVOLD000
}  // namespace kzswitch_sae
