#pragma once

#include "atat/AttributeInterfaces.h"

namespace atat {

// Refreshes an attribute's value before it is read; read stores it with setCoerced.
template <typename T>
class Getter {
public:
    virtual ~Getter() = default;
    virtual void prepare(iattr::AttributeInterface<T>& attribute) = 0;
    virtual void read(iattr::AttributeInterface<T>& attribute) = 0;
};

// Called around every set and reset. A before-hook sees the attribute unchanged and refuses by
// throwing; an after-hook sees the new values and undoes the write by throwing.
template <typename T>
class Setter {
public:
    virtual ~Setter() = default;
    virtual void beforeSet(iattr::AttributeInterface<T>& attribute) = 0;
    virtual void beforeReset(iattr::AttributeInterface<T>& attribute) = 0;
    virtual void afterSet(iattr::AttributeInterface<T>& attribute) = 0;
    virtual void afterReset(iattr::AttributeInterface<T>& attribute) = 0;
};

template <typename T>
class NullGetter : public virtual Getter<T> {
public:
    void prepare(iattr::AttributeInterface<T>&) override {}
    void read(iattr::AttributeInterface<T>&) override {}
};

template <typename T>
class NullSetter : public virtual Setter<T> {
public:
    void beforeSet(iattr::AttributeInterface<T>&) override {}
    void beforeReset(iattr::AttributeInterface<T>&) override {}
    void afterSet(iattr::AttributeInterface<T>&) override {}
    void afterReset(iattr::AttributeInterface<T>&) override {}
};

}  // namespace atat
