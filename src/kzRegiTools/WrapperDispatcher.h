#pragma once

#include <memory>
#include <new>

#include "kzRegiTools/DispatcherBase.h"
#include "kzRegiTools/Registration.h"
#include "kzRegiTools/StatusCodes.h"
#include "kzvold/Memory.h"
#include "kzvold/tStatus.h"

namespace kzregitools {

// How objects of type T are registered: a specialisation provides
//   static void describe(T& object, RegisteredVersions& versions, nKZVOLDS100::tStatus& status);
// next to the dispatcher of that type.
template <class T>
struct RegistrationTraits;

// A name table that owns the registrations of the objects registered through it (never the
// objects themselves, which must outlive their registration).
template <class T>
class WrapperDispatcher : public DispatcherBase<RegistrationWrapper<T>> {
public:
    using Wrapper = RegistrationWrapper<T>;

    WrapperDispatcher() = default;
    ~WrapperDispatcher() override;

    // Both take the first entry of that name out and destroy its registration; they return
    // null. remove reports a null (-240031) or absent (-240024) name.
    Wrapper* remove(const char* name, nKZVOLDS100::tStatus& status) override;
    Wrapper* take(const char* name) override;

    // Registers the object under the name, with the versions its type describes. Nothing is
    // registered when any step fails.
    virtual void registerObject(const char* name, T* object, nKZVOLDS100::tStatus& status);
    // find, then the registered object.
    virtual void findObject(const char* nameWithVersion, T*& out, nKZVOLDS100::tStatus& status,
                            atut::RecursiveMutex** outLock = nullptr);
};

template <class T>
WrapperDispatcher<T>::~WrapperDispatcher() {
    while (this->getCount() != 0) {
        delete this->takeFirst();
    }
}

template <class T>
auto WrapperDispatcher<T>::remove(const char* name, nKZVOLDS100::tStatus& status) -> Wrapper* {
    delete DispatcherBase<Wrapper>::remove(name, status);
    return nullptr;
}

template <class T>
auto WrapperDispatcher<T>::take(const char* name) -> Wrapper* {
    nKZVOLDS100::tStatus dropped;
    remove(name, dropped);
    return nullptr;
}

template <class T>
void WrapperDispatcher<T>::registerObject(const char* name, T* object,
                                          nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return;
    }
    if (object == nullptr) {
        KZVOLD_SET_STATUS(status, kNullPointer);
        return;
    }
    void* block = nKZVOLD000::allocateWithStatus(sizeof(Wrapper), status);
    if (block == nullptr) {
        return;
    }
    RegisteredVersions versions;
    RegistrationTraits<T>::describe(*object, versions, status);
    if (status.isError()) {
        nKZVOLD000::releaseWithStatus(block, status);
        return;
    }
    // The block came from the global operator new, so delete releases it.
    std::unique_ptr<Wrapper> wrapper(new (block) Wrapper(object, versions, status));
    this->add(name, wrapper.get(), status);
    if (!status.isError()) {
        wrapper.release();
    }
}

template <class T>
void WrapperDispatcher<T>::findObject(const char* nameWithVersion, T*& out,
                                      nKZVOLDS100::tStatus& status,
                                      atut::RecursiveMutex** outLock) {
    Wrapper* registration = nullptr;
    this->find(nameWithVersion, registration, status, outLock);
    if (!status.isError() && registration != nullptr) {
        out = registration->object();
    }
}

}  // namespace kzregitools
