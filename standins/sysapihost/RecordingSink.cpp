/*
 * Records each notification with its sender, kind, calling thread and the names it carried, and
 * lets another thread block until enough have arrived. The names are read during the call itself,
 * and a read failure is stored rather than thrown, so Notify answers S_OK.
 */
#include "sysapihost/RecordingSink.h"

#include <exception>

#include "sysapihost/BagReader.h"
#include "sysapihost/ThreadNames.h"
#include "sysapix/InterfaceIds.h"

namespace sysapihost {

HRESULT RecordingSink::QueryInterface(const _GUID& iid, void** out) {
    return answer(iid, out, {&sysapix::kIID_IpqSysNotificationHandler});
}

HRESULT RecordingSink::Notify(void* sender, int32_t kind, IpqSysEnumStringList* names) {
    Notification notification;
    notification.sender = sender;
    notification.kind = kind;
    notification.thread = std::this_thread::get_id();
    notification.threadName = currentThreadName();
    // The enumerator is kept with the sink's own reference, but reading it below consumes its
    // elements.
    notification.enumerator = ComRef<IpqSysEnumStringList>::share(names);
    try {
        notification.names = readNames(names);
    } catch (const std::exception& error) {
        notification.readError = error.what();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        notifications_.push_back(std::move(notification));
    }
    // Called after the lock is released, so woken waiters can take the lock at once.
    arrived_.notify_all();
    return kzcom::kS_OK;
}

bool RecordingSink::waitFor(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers notifications that arrived before the wait began, as well as spurious
    // wake-ups.
    return arrived_.wait_for(lock, limit, [&] { return notifications_.size() >= count; });
}

std::vector<Notification> RecordingSink::notifications() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return notifications_;
}

size_t RecordingSink::count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return notifications_.size();
}

}  // namespace sysapihost
