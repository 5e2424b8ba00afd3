#pragma once

#include <string>
#include <vector>

#include "kzcom/ComObject.h"
#include "sysapix/InterfaceIds.h"
#include "sysapix/SysApiInterfaces.h"

namespace sysapix {

// What a registration passes as its context: told the kind of change and the item names.
class NotificationContextInterface {
public:
    virtual void notify(int32_t kind, const std::vector<std::string>& names) = 0;

protected:
    ~NotificationContextInterface() = default;
};

// The client's notification sink; no state besides its count.
class CpqNotificationHandler : public IpqSysNotificationHandler,
                               public virtual CKZComObjectRootEx<CKZComMultiThreadModelNoCS> {
public:
    KZ_COM_MAP_BEGIN(CpqNotificationHandler)
    KZ_COM_INTERFACE_ENTRY_IID(kzcom::kIID_IUnknown, IpqSysNotificationHandler)
    KZ_COM_INTERFACE_ENTRY_IID(kIID_IpqSysNotificationHandler, IpqSysNotificationHandler)
    KZ_COM_MAP_END()

    // `context` is a NotificationContextInterface*. Reports instead of raising.
    HRESULT Notify(void* context, int32_t kind, IpqSysEnumStringList* names) override;
};

}  // namespace sysapix
