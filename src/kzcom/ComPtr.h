#pragma once

#include <utility>

#include "kzcom/Unknown.h"

namespace kzcom {

// One counted reference to an interface, released when the holder goes.
template <class Interface>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() { reset(); }

    void reset() {
        if (Interface* pointer = std::exchange(m_pointer, nullptr)) {
            pointer->Release();
        }
    }
    Interface* get() const { return m_pointer; }
    Interface* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }
    // For an out parameter that receives a new reference.
    Interface** out() {
        reset();
        return &m_pointer;
    }
    // Hands the reference to the caller.
    Interface* detach() { return std::exchange(m_pointer, nullptr); }

private:
    Interface* m_pointer = nullptr;
};

// QueryInterface for `iid` into `target`; the query's answer.
template <class Interface>
HRESULT queryInterface(IUnknown* object, const _GUID& iid, ComPtr<Interface>& target) {
    void* found = nullptr;
    const HRESULT result = object->QueryInterface(iid, &found);
    *target.out() = result == kS_OK ? static_cast<Interface*>(found) : nullptr;
    return result;
}

}  // namespace kzcom
