#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>

#include "kzcom/Unknown.h"

namespace sysapihost {

// A host object with one interface: its own count, independent of the expert's COM support,
// so that a fault there cannot hide behind the same fault here. Created with count 1.
template <class Interface>
class HostObject : public Interface {
public:
    uint32_t AddRef() override { return ++count_; }
    uint32_t Release() override {
        const uint32_t left = --count_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    HostObject() = default;
    virtual ~HostObject() = default;

    // QueryInterface answering IUnknown and the given identifiers, all with this pointer.
    HRESULT answer(const _GUID& iid, void** out, std::initializer_list<const _GUID*> answered) {
        if (out == nullptr) {
            return kzcom::kE_POINTER;
        }
        *out = nullptr;
        bool known = iid == kzcom::kIID_IUnknown;
        for (const _GUID* candidate : answered) {
            known = known || iid == *candidate;
        }
        if (!known) {
            return kzcom::kE_NOINTERFACE;
        }
        AddRef();
        *out = static_cast<Interface*>(this);
        return kzcom::kS_OK;
    }

private:
    std::atomic<uint32_t> count_{1};
};

}  // namespace sysapihost
