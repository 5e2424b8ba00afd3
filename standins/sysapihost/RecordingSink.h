#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sysapihost/ComRef.h"
#include "sysapihost/HostObject.h"
#include "sysapix/SysApiInterfaces.h"

namespace sysapihost {

// One call of the sink.
struct Notification {
    void* sender = nullptr;
    int32_t kind = 0;
    std::vector<std::string> names;  // read from the enumerator as it arrived
    std::string readError;           // why the names could not be read, or empty
    std::thread::id thread;
    std::string threadName;  // as the kernel keeps it
    ComRef<IpqSysEnumStringList> enumerator;  // kept with a reference of the sink's own
};

// The service's notification sink: records every call and lets a test wait for them.
class RecordingSink final : public HostObject<IpqSysNotificationHandler> {
public:
    static ComRef<RecordingSink> create() { return ComRef<RecordingSink>::adopt(new RecordingSink); }

    HRESULT QueryInterface(const _GUID& iid, void** out) override;
    HRESULT Notify(void* sender, int32_t kind, IpqSysEnumStringList* names) override;

    // Waits until at least `count` notifications arrived or `limit` passed; whether they did.
    bool waitFor(size_t count, std::chrono::milliseconds limit) const;
    std::vector<Notification> notifications() const;
    size_t count() const;

private:
    RecordingSink() = default;

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<Notification> notifications_;
};

}  // namespace sysapihost
