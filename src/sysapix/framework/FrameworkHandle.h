#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "sysapix/SysApiInterfaces.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace sysapix {

class CpqNotificationHandler;

// A counted interface pointer of the lists that the framework hands out.
class ObjectHandle {
public:
    explicit ObjectHandle(IUnknown* object) : object_(object) { object_->AddRef(); }
    ObjectHandle(const ObjectHandle& other) : ObjectHandle(other.object_) {}
    ObjectHandle& operator=(const ObjectHandle&) = delete;
    ~ObjectHandle() { object_->Release(); }
    IUnknown* get() const { return object_; }

private:
    IUnknown* object_;
};

template <class Bag>
class Framework {
public:
    virtual ~Framework() = default;
};

// The client's handle over the service's framework object: one process-wide instance, made on
// first use and kept until the process ends. Calls are not serialised: the service is called
// concurrently from the threads that share the handle.
template <class Bag>
class FrameworkHandle : public Framework<Bag> {
public:
    // Raises HResultException when the service cannot make its framework; the next call tries
    // again.
    static FrameworkHandle& instance();

    ~FrameworkHandle() override;

    virtual Bag createPropertyBag();
    virtual std::vector<Bag> findItems(const std::string& scope);
    virtual std::vector<Bag> findItems(const std::string& scope, int32_t mode, const Bag& filter);
    virtual std::vector<std::string> findItemNames(const std::string& scope);
    virtual Bag getItem(const std::string& name);
    virtual std::vector<ObjectHandle> getItemObjects(const std::string& name);
    // `context` is a NotificationContextInterface*.
    virtual void registerNotification(const std::string& name, void* context);
    virtual void unregisterNotification(const std::string& name);
    // Refuses an empty tag list before calling the service.
    virtual void requestTags(IUnknown* object, const std::vector<uint32_t>& tags, bool flag);

private:
    FrameworkHandle() = default;
    FrameworkHandle(const FrameworkHandle&) = delete;
    FrameworkHandle& operator=(const FrameworkHandle&) = delete;

    IpqSysFramework* framework_ = nullptr;
    std::mutex handlerMutex_;
    CpqNotificationHandler* handler_ = nullptr;  // made by the first registration
};

using SystemFrameworkHandle = FrameworkHandle<BagHandle>;
extern template class FrameworkHandle<BagHandle>;

}  // namespace sysapix
