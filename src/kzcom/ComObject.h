#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

#include "kzcom/Unknown.h"

// The plain process-wide mutex under which every COM-style reference count changes.
class CKZMutex {
public:
    CKZMutex() = default;
    virtual ~CKZMutex() = default;
    CKZMutex(const CKZMutex&) = delete;
    CKZMutex& operator=(const CKZMutex&) = delete;

    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }

    // The one instance, built at load.
    static CKZMutex& global();

private:
    std::mutex mutex_;  // constant-initialised: usable by any static initialiser
};

// Threading policy: counts change under the global CKZMutex; objects get no lock of their own.
struct CKZComMultiThreadModelNoCS {
    static int32_t Increment(int32_t* count);
    static int32_t Decrement(int32_t* count);
};

namespace kzcom {

// Interface-map entry: an offset entry places the interface's table pointer inside the object;
// a function entry answers the query itself. The map ends with an entry of kind kEnd.
using ComMapFunction = HRESULT (*)(void* object, const _GUID& iid, void** out,
                                   std::uintptr_t argument);
enum class ComMapKind { kEnd, kOffset, kFunction };
struct ComMapEntry {
    const _GUID* iid;
    std::uintptr_t argument;  // offset of the interface, or the function's argument
    ComMapFunction function;
    ComMapKind kind;
};

// Byte offset of interface I inside a T; the address used is never dereferenced.
template <class T, class I>
std::uintptr_t interfaceOffset() {
    constexpr std::uintptr_t kAnyAlignedAddress = 0x10000;
    return reinterpret_cast<std::uintptr_t>(
               static_cast<I*>(reinterpret_cast<T*>(kAnyAlignedAddress))) -
           kAnyAlignedAddress;
}

}  // namespace kzcom

class CKZComObjectRootBase {
public:
    // IUnknown answers the first entry; otherwise the entries in order; E_NOINTERFACE at the end.
    static HRESULT InternalQueryInterface(void* object, const kzcom::ComMapEntry* map,
                                          const _GUID& iid, void** out);

protected:
    int32_t m_count = 0;
};

template <class ThreadModel>
class CKZComObjectRootEx : public CKZComObjectRootBase {
protected:
    int32_t InternalAddRef() { return ThreadModel::Increment(&m_count); }
    int32_t InternalRelease() { return ThreadModel::Decrement(&m_count); }
    void setCountForDestruction() { m_count = 1; }
    void FinalRelease() {}
    // False when destroying the object on the calling thread would wait for that very thread;
    // the last Release then keeps the reference (see CKZComObject::Release).
    bool mayDestroyOnCallingThread() const { return true; }
};

#define KZ_COM_MAP_BEGIN(Class)                                        \
    using ComMapClass = Class;                                         \
    static const ::kzcom::ComMapEntry* GetEntries() {                  \
        static const ::kzcom::ComMapEntry entries[] = {
#define KZ_COM_INTERFACE_ENTRY_IID(iid, Interface)                                         \
    {&(iid), ::kzcom::interfaceOffset<ComMapClass, Interface>(), nullptr,                  \
     ::kzcom::ComMapKind::kOffset},
#define KZ_COM_MAP_END()                                          \
    {nullptr, 0, nullptr, ::kzcom::ComMapKind::kEnd}};            \
        return entries;                                           \
    }

// The class that is created: T's interfaces answered through T's map and one shared count.
template <class T>
class CKZComObject final : public T {
public:
    template <class... Args>
    explicit CKZComObject(Args&&... args) : T(std::forward<Args>(args)...) {}

    // A new object holding one reference for the caller; throws std::bad_alloc.
    template <class... Args>
    static CKZComObject* create(Args&&... args) {
        auto* object = new CKZComObject(std::forward<Args>(args)...);
        object->AddRef();
        return object;
    }
    // A new object with count 0 in `out`, for creators that answer with an HRESULT:
    // E_OUTOFMEMORY when it cannot be allocated. Until its first AddRef the caller deletes it.
    template <class... Args>
    static HRESULT CreateInstance(CKZComObject** out, Args&&... args) {
        *out = nullptr;
        try {
            *out = new CKZComObject(std::forward<Args>(args)...);
        } catch (const std::bad_alloc&) {
            return kzcom::kE_OUTOFMEMORY;
        }
        return kzcom::kS_OK;
    }

    HRESULT QueryInterface(const _GUID& iid, void** out) override {
        if (out == nullptr) {
            return kzcom::kE_POINTER;
        }
        return CKZComObjectRootBase::InternalQueryInterface(static_cast<T*>(this),
                                                            T::GetEntries(), iid, out);
    }
    uint32_t AddRef() override { return static_cast<uint32_t>(this->InternalAddRef()); }
    // The last Release on a thread that the object's destruction would wait for answers
    // E_UNEXPECTED and leaves the one reference with the caller, to be released elsewhere.
    uint32_t Release() override {
        const int32_t count = this->InternalRelease();
        if (count == 0 && !this->mayDestroyOnCallingThread()) {
            this->InternalAddRef();
            return static_cast<uint32_t>(kzcom::kE_UNEXPECTED);
        }
        if (count == 0) {
            this->setCountForDestruction();
            this->FinalRelease();
            delete this;
        }
        return static_cast<uint32_t>(count);
    }
    HRESULT FinalConstruct() { return kzcom::kS_OK; }

    // The table ends with the destructors and an operation that answers 0, after T's own.
    virtual ~CKZComObject() = default;
    virtual HRESULT kzComReserved() { return kzcom::kS_OK; }
};
