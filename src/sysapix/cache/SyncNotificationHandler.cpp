#include "sysapix/cache/SyncNotificationHandler.h"

#include <exception>
#include <memory>

#include "kzcom/ComPtr.h"
#include "sysapix/enum/CpqSysEnumItemNamesSTL.h"

namespace sysapix {

SyncNotificationHandler::SyncNotificationHandler(void* sender) : sender_(sender) {}

SyncNotificationHandler::~SyncNotificationHandler() {
    clearSink();
}

void SyncNotificationHandler::setSink(IpqSysNotificationHandler* sink) {
    if (sink == nullptr) {
        clearSink();
        return;
    }
    Murvel::CkzCSLock lock(sinkLock_);
    sink->AddRef();
    if (IpqSysNotificationHandler* previous = sink_.exchange(sink)) {
        previous->Release();
    }
}

void SyncNotificationHandler::clearSink() {
    Murvel::CkzCSLock lock(sinkLock_);
    if (IpqSysNotificationHandler* previous = sink_.exchange(nullptr)) {
        previous->Release();
    }
}

bool SyncNotificationHandler::hasSink() const {
    return sink_ != nullptr;
}

void SyncNotificationHandler::notify(uint32_t kind, const std::string& name) {
    std::vector<std::string> names;
    try {
        names.push_back(name);
    } catch (const std::exception&) {
        return;  // lost like any notification that cannot be built
    }
    notify(kind, names);
}

void SyncNotificationHandler::notify(uint32_t kind, const std::vector<std::string>& names) {
    Murvel::CkzCSLock lock(sinkLock_);
    IpqSysNotificationHandler* const current = sink_.load();
    if (current == nullptr) {
        return;
    }
    // Our own reference: the sink may drop itself from inside Notify.
    current->AddRef();
    kzcom::ComPtr<IpqSysNotificationHandler> sink;
    *sink.out() = current;
    try {
        deliver(sink.get(), kind, names);
    } catch (const std::exception&) {
        // Dropped: the worker that delivers has nobody to report to.
    } catch (int) {
    }
}

void SyncNotificationHandler::deliver(IpqSysNotificationHandler* sink, uint32_t kind,
                                      const std::vector<std::string>& names) {
    kzcom::ComPtr<IpqSysEnumStringList> enumerator;
    const HRESULT created = createNameEnumerator(names, enumerator.out());
    if (created < 0) {
        return;  // no memory for the enumerator: the notification is lost like any other
    }
    // What the sink answers changes nothing here.
    sink->Notify(sender_, static_cast<int32_t>(kind), enumerator.get());
}

}  // namespace sysapix
