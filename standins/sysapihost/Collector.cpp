/*
 * Collects the bags an expert hands over, keeping a counted reference to each, and counts calls to
 * its two other operations. One mutex guards all of this state, so calls may arrive from any
 * thread.
 */
#include "sysapihost/Collector.h"

#include "sysapix/InterfaceIds.h"

namespace sysapihost {

HRESULT Collector::QueryInterface(const _GUID& iid, void** out) {
    return answer(iid, out, {&sysapix::kIID_IpqSysItemPropertiesCollector});
}

HRESULT Collector::Slot3() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++otherCalls_;
    return kzcom::kE_NOTIMPL;
}

// Forwards to Slot3, so calls to both operations land in the same counter.
HRESULT Collector::Slot4() { return Slot3(); }

HRESULT Collector::AddItemProperties(IpqSysPropertyBag4* bag) {
    if (bag == nullptr) {
        return kzcom::kE_POINTER;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // share adds a reference, so the bag outlives the caller's own release.
    bags_.push_back(ComRef<IpqSysPropertyBag4>::share(bag));
    return kzcom::kS_OK;
}

std::vector<ComRef<IpqSysPropertyBag4>> Collector::bags() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy, and each copied holder adds its own reference.
    return bags_;
}

int Collector::otherCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return otherCalls_;
}

}  // namespace sysapihost
