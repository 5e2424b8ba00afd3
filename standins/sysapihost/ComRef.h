#pragma once

#include <utility>

#include "kzcom/Unknown.h"

namespace sysapihost {

// One counted reference to an interface, released at the end of the holder's life.
template <class Interface>
class ComRef {
public:
    ComRef() = default;
    // Takes over a reference that the caller already holds.
    static ComRef adopt(Interface* pointer) {
        ComRef held;
        held.pointer_ = pointer;
        return held;
    }
    // Adds a reference of its own.
    static ComRef share(Interface* pointer) {
        if (pointer != nullptr) {
            pointer->AddRef();
        }
        return adopt(pointer);
    }
    ComRef(const ComRef& other) : pointer_(other.pointer_) {
        if (pointer_ != nullptr) {
            pointer_->AddRef();
        }
    }
    ComRef(ComRef&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComRef& operator=(ComRef other) noexcept {
        std::swap(pointer_, other.pointer_);
        return *this;
    }
    ~ComRef() { reset(); }

    void reset() {
        if (Interface* pointer = std::exchange(pointer_, nullptr)) {
            pointer->Release();
        }
    }
    Interface* get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    // For an out parameter that receives a new reference; drops the one held.
    Interface** out() {
        reset();
        return &pointer_;
    }
    // Hands the reference to the caller.
    Interface* detach() { return std::exchange(pointer_, nullptr); }

private:
    Interface* pointer_ = nullptr;
};

// QueryInterface for `iid`; an empty holder when the object lacks it (or is null).
template <class Interface>
ComRef<Interface> query(IUnknown* object, const _GUID& iid, HRESULT* result = nullptr) {
    void* found = nullptr;
    const HRESULT answer =
        object != nullptr ? object->QueryInterface(iid, &found) : kzcom::kE_POINTER;
    if (result != nullptr) {
        *result = answer;
    }
    return ComRef<Interface>::adopt(answer == kzcom::kS_OK ? static_cast<Interface*>(found)
                                                             : nullptr);
}

// The object's IUnknown pointer: two interfaces belong to one object exactly when theirs agree.
inline ComRef<IUnknown> identity(IUnknown* object) {
    return query<IUnknown>(object, kzcom::kIID_IUnknown);
}

}  // namespace sysapihost
