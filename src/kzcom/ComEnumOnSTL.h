#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "kzcom/ComObject.h"

// Enumerators over a constant standard container, in the manner of the usual COM enumerators:
// Next copies elements out, Skip moves on, Reset goes back, Clone makes a second cursor over the
// same elements. `Owner` is the owning subclass; it says how an element is handed out:
//   static HRESULT copyOut(T* out, const Element& element);  // S_OK or E_OUTOFMEMORY
//   static void freeOut(T* out);                             // undoes one copyOut

template <class Interface, const _GUID* piid, class T, class Owner, class Container,
          class ThreadModel>
class CKZComEnumOnSTL;

template <class Interface, const _GUID* piid, class T, class Owner, class Container>
class IKZEnumOnSTLImpl : public Interface {
public:
    // Points the cursor at the first element; `owner`, when given, keeps the container alive
    // and gets a reference of its own.
    void Init(IUnknown* owner, const Container& container) {
        setOwner(owner);
        m_container = &container;
        m_position = container.begin();
    }

    HRESULT Next(uint32_t count, T* out, uint32_t* fetched) override {
        if (out == nullptr || (count != 1 && fetched == nullptr)) {
            return kzcom::kE_POINTER;
        }
        if (m_container == nullptr) {
            return kzcom::kE_FAIL;
        }
        uint32_t copied = 0;
        for (; copied < count && m_position != m_container->end(); ++copied, ++m_position) {
            if (Owner::copyOut(&out[copied], *m_position) != kzcom::kS_OK) {
                // What this call handed out goes back; the cursor stays where it came to.
                for (uint32_t i = 0; i < copied; ++i) {
                    Owner::freeOut(&out[i]);
                }
                if (fetched != nullptr) {
                    *fetched = 0;
                }
                return kzcom::kE_OUTOFMEMORY;
            }
        }
        if (fetched != nullptr) {
            *fetched = copied;
        }
        return copied == count ? kzcom::kS_OK : kzcom::kS_FALSE;
    }

    HRESULT Skip(uint32_t count) override {
        if (m_container == nullptr) {
            return kzcom::kE_FAIL;
        }
        for (uint32_t step = 0; step < count; ++step) {
            if (m_position == m_container->end()) {
                return kzcom::kS_FALSE;
            }
            ++m_position;
        }
        return kzcom::kS_OK;
    }

    HRESULT Reset() override {
        if (m_container == nullptr) {
            return kzcom::kE_FAIL;
        }
        m_position = m_container->begin();
        return kzcom::kS_OK;
    }

    HRESULT Clone(Interface** out) override {
        if (out == nullptr) {
            return kzcom::kE_POINTER;
        }
        *out = nullptr;
        using Copy = CKZComObject<CKZComEnumOnSTL<Interface, piid, T, Owner, Container,
                                                  CKZComMultiThreadModelNoCS>>;
        Copy* copy = nullptr;
        const HRESULT created = Copy::CreateInstance(&copy);
        if (created != kzcom::kS_OK) {
            return created;
        }
        // A cursor that owns its container is itself what keeps the container alive.
        copy->setOwner(m_owner != nullptr ? m_owner : static_cast<Interface*>(this));
        copy->m_container = m_container;
        copy->m_position = m_position;
        void* answered = nullptr;
        const HRESULT result = copy->QueryInterface(*piid, &answered);
        if (result != kzcom::kS_OK) {
            delete copy;
            return result;
        }
        *out = static_cast<Interface*>(answered);
        return kzcom::kS_OK;
    }

protected:
    IKZEnumOnSTLImpl() = default;
    ~IKZEnumOnSTLImpl() {
        if (m_owner != nullptr) {
            m_owner->Release();
        }
    }
    IKZEnumOnSTLImpl(const IKZEnumOnSTLImpl&) = delete;
    IKZEnumOnSTLImpl& operator=(const IKZEnumOnSTLImpl&) = delete;

    void setOwner(IUnknown* owner) {
        if (owner != nullptr) {
            owner->AddRef();
        }
        if (m_owner != nullptr) {
            m_owner->Release();
        }
        m_owner = owner;
    }

    IUnknown* m_owner = nullptr;
    const Container* m_container = nullptr;
    typename Container::const_iterator m_position{};
};

template <class Interface, const _GUID* piid, class T, class Owner, class Container,
          class ThreadModel = CKZComMultiThreadModelNoCS>
class CKZComEnumOnSTL : public IKZEnumOnSTLImpl<Interface, piid, T, Owner, Container>,
                        public CKZComObjectRootEx<ThreadModel> {
public:
    KZ_COM_MAP_BEGIN(CKZComEnumOnSTL)
    KZ_COM_INTERFACE_ENTRY_IID(*piid, Interface)
    KZ_COM_MAP_END()
};

// The owning enumerator: its container was handed over by the creator and goes with the
// enumerator; clones keep the enumerator alive instead of owning a copy.
template <class Interface, const _GUID* piid, class T, class Owner, class Container>
class CKZComOwningEnumOnSTL : public CKZComEnumOnSTL<Interface, piid, T, Owner, Container> {
public:
    explicit CKZComOwningEnumOnSTL(std::unique_ptr<const Container> container)
        : m_owned(std::move(container)) {
        this->Init(nullptr, *m_owned);
    }

    // A new enumerator over `container` in `out` with one reference for the caller;
    // E_OUTOFMEMORY when it cannot be made, the container then still the caller's.
    static HRESULT create(std::unique_ptr<const Container>& container, Interface** out) {
        if (out == nullptr) {
            return kzcom::kE_POINTER;
        }
        *out = nullptr;
        CKZComObject<Owner>* object = nullptr;
        const HRESULT created = CKZComObject<Owner>::CreateInstance(&object, std::move(container));
        if (created != kzcom::kS_OK) {
            return created;
        }
        object->AddRef();
        *out = object;
        return kzcom::kS_OK;
    }

private:
    std::unique_ptr<const Container> m_owned;
};
