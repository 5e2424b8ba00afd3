#pragma once

#include "kz/vbt/RefCounted.h"

namespace sysapix {

// The counted holder through which items are shared.
class SharedPtrHelperBase : public kz::vbt::RefCountedInterface<SharedPtrHelperBase> {
protected:
    ~SharedPtrHelperBase() override = default;
};

// Owns one object, deleted with the holder at the last release. A new holder starts with
// count 0; its creator acquires it once.
template <class T>
class SharedPtrHelper
    : public kz::vbt::RefCountedImplementation<SharedPtrHelperBase,
                                               kz::vbt::RefCountedThreadSafePolicy> {
public:
    explicit SharedPtrHelper(T* object) : object_(object) {}
    SharedPtrHelper(const SharedPtrHelper&) = delete;
    SharedPtrHelper& operator=(const SharedPtrHelper&) = delete;

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }

protected:
    ~SharedPtrHelper() override { delete object_; }

private:
    T* object_;
};

// A new holder of `object` (taken over, also when the holder cannot be made) with one
// reference for the caller.
template <class T>
SharedPtrHelper<T>* makeShared(T* object) {
    SharedPtrHelper<T>* holder = nullptr;
    try {
        holder = new SharedPtrHelper<T>(object);
    } catch (...) {
        delete object;
        throw;
    }
    holder->acquire();
    return holder;
}

// Releases one counted reference when it goes; null holds nothing.
template <class T>
class SharedRef {
public:
    SharedRef() = default;
    explicit SharedRef(SharedPtrHelper<T>* holder) : holder_(holder) {}
    SharedRef(SharedRef&& other) noexcept : holder_(other.detach()) {}
    SharedRef& operator=(SharedRef&& other) noexcept {
        if (this != &other) {
            reset(other.detach());
        }
        return *this;
    }
    SharedRef(const SharedRef&) = delete;
    SharedRef& operator=(const SharedRef&) = delete;
    ~SharedRef() { reset(); }

    void reset(SharedPtrHelper<T>* holder = nullptr) {
        if (holder_ != nullptr) {
            holder_->release();
        }
        holder_ = holder;
    }
    SharedPtrHelper<T>* get() const { return holder_; }
    SharedPtrHelper<T>* detach() {
        SharedPtrHelper<T>* holder = holder_;
        holder_ = nullptr;
        return holder;
    }
    T* operator->() const { return holder_->get(); }
    explicit operator bool() const { return holder_ != nullptr; }

private:
    SharedPtrHelper<T>* holder_ = nullptr;
};

}  // namespace sysapix
