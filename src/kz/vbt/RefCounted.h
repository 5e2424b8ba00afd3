#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kz {
namespace vbt {

// Objects that this library allocates and frees itself, whichever module deletes them.
class DLLAlloced {
public:
    DLLAlloced() = default;
    DLLAlloced(const DLLAlloced&) = default;
    DLLAlloced& operator=(const DLLAlloced&) = default;
    virtual ~DLLAlloced() = default;

    static void* operator new(size_t size);
    static void operator delete(void* block) noexcept;
};

// A reference count that threads change without a lock.
class RefCountedThreadSafePolicy : public DLLAlloced {
public:
    explicit RefCountedThreadSafePolicy(int32_t initialCount = 0) : count_(initialCount) {
        std::atomic_thread_fence(std::memory_order_seq_cst);
    }
    RefCountedThreadSafePolicy(const RefCountedThreadSafePolicy&) = delete;
    RefCountedThreadSafePolicy& operator=(const RefCountedThreadSafePolicy&) = delete;
    ~RefCountedThreadSafePolicy() override = default;

    // Both return the new count.
    int32_t acquire() noexcept { return count_.fetch_add(1, std::memory_order_acq_rel) + 1; }
    int32_t release() noexcept { return count_.fetch_sub(1, std::memory_order_acq_rel) - 1; }

private:
    std::atomic<int32_t> count_;
};

// Anything with a shared reference count.
class IRefCounted {
public:
    virtual int32_t acquire() = 0;
    virtual int32_t release() = 0;

protected:
    virtual ~IRefCounted() = default;
};

// The counted interface of `Derived`'s holders.
template <class Derived>
class RefCountedInterface : public IRefCounted {
protected:
    ~RefCountedInterface() override = default;
};

// Implements the count of `Base` with `Policy`; the last release deletes the object.
template <class Base, class Policy>
class RefCountedImplementation : public Base, public Policy {
public:
    using Base::Base;

    int32_t acquire() override { return Policy::acquire(); }
    int32_t release() override {
        const int32_t count = Policy::release();
        if (count == 0) {
            delete static_cast<Policy*>(this);
        }
        return count;
    }

protected:
    ~RefCountedImplementation() override = default;
};

}  // namespace vbt
}  // namespace kz
