// The plug-in's one export: the switch expert's COM object, with nothing of it built yet.
#include "kzjsonconfig_sae/systemAPIExpert/Expert.h"
#include "kzswitch_sae/SystemAPIExpertInfo.h"
#include "kzswitch_sae/SystemAPIExpertObjects.h"
#include "sysapix/ExpertInterfaces.h"
#include "sysapix/HResultException.h"
#include "sysapix/expert/DelayedExpert.h"
#include "sysapix/expert/ExpertAdapter.h"

namespace {

using SwitchExpert = kzjsonconfig_sae::Expert<kzswitch_sae::SystemAPIExpertObjects>;
using SwitchAdapter =
    sysapix::ExpertAdapter<sysapix::DelayedExpert<SwitchExpert, kzswitch_sae::SystemAPIExpertInfo>>;

}  // namespace

// Returns an HRESULT and, on success, a new expert object with one reference taken for the caller.
extern "C" __attribute__((visibility("default"))) HRESULT createKzswitchSystemAPIExpert(
    void** expert) {
    // A null output pointer is refused before anything is created.
    if (expert == nullptr) {
        return kzcom::kE_POINTER;
    }
    *expert = nullptr;
    // No exception may cross this C boundary; each one is turned into an HRESULT, with *expert
    // still null.
    try {
        CKZComObject<SwitchAdapter>* object = nullptr;
        const HRESULT created = SwitchAdapter::createObject(&object);
        // A negative HRESULT is a failure; it is returned as it is, with *expert still null.
        if (created < 0) {
            return created;
        }
        // The caller's reference. The cast makes *expert point at the IpqSysExpert2 interface of
        // the object.
        object->AddRef();
        *expert = static_cast<IpqSysExpert2*>(object);
        return kzcom::kS_OK;
    } catch (...) {
        return sysapix::hresultOfCurrentException();
    }
}
