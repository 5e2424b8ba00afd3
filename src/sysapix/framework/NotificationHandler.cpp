/*
 * Adapts the service's notification callback to a NotificationContextInterface. It drains the name
 * list into UTF-8 strings, then hands the whole list and the change kind to the context. Any
 * exception is mapped to an HRESULT.
 */
#include "sysapix/framework/NotificationHandler.h"

#include "kzcom/CkzBStr.h"
#include "sysapix/HResultException.h"
#include "sysapix/WideText.h"

namespace sysapix {

HRESULT CpqNotificationHandler::Notify(void* context, int32_t kind, IpqSysEnumStringList* names) {
    // Without a context there is no one to tell, so it answers S_FALSE before checking names.
    if (context == nullptr) {
        return kzcom::kS_FALSE;
    }
    if (names == nullptr) {
        return kzcom::kE_POINTER;
    }
    try {
        std::vector<std::string> collected;
        for (;;) {
            CkzBStr name;
            uint32_t fetched = 0;
            if (names->Next(1, &name, &fetched) != 0) {
                break;
            }
            collected.push_back(wideToUtf8(name.get()));
        }
        static_cast<NotificationContextInterface*>(context)->notify(kind, collected);
        return kzcom::kS_OK;
    } catch (const HResultException& error) {
        return error.hresult();
    } catch (...) {
        return kzcom::kE_FAIL;
    }
}

}  // namespace sysapix
