#pragma once

#include <mutex>
#include <vector>

#include "sysapihost/ComRef.h"
#include "sysapihost/HostObject.h"
#include "sysapix/ExpertInterfaces.h"

namespace sysapihost {

// The service's collector of an enumeration: keeps every bag it is given, with a reference.
class Collector final : public HostObject<IpqSysItemPropertiesCollector> {
public:
    static ComRef<Collector> create() { return ComRef<Collector>::adopt(new Collector); }

    HRESULT QueryInterface(const _GUID& iid, void** out) override;
    // The service's own operations: an expert has no business calling them.
    HRESULT Slot3() override;
    HRESULT Slot4() override;
    HRESULT AddItemProperties(IpqSysPropertyBag4* bag) override;

    std::vector<ComRef<IpqSysPropertyBag4>> bags() const;
    // Calls of the service's own operations.
    int otherCalls() const;

private:
    Collector() = default;

    mutable std::mutex mutex_;
    std::vector<ComRef<IpqSysPropertyBag4>> bags_;
    int otherCalls_ = 0;
};

}  // namespace sysapihost
