#pragma once

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include "kzcom/Unknown.h"

// Counted COM-style interface pointers: a scope object for every reference the lookup holds.
inline void intrusive_ptr_add_ref(IUnknown* object) { object->AddRef(); }
inline void intrusive_ptr_release(IUnknown* object) { object->Release(); }

namespace kzslid {

template <class Interface>
using ComPointer = boost::intrusive_ptr<Interface>;

// Takes over the reference that an out parameter handed to the caller.
template <class Interface>
ComPointer<Interface> adopt(Interface* object) {
    return ComPointer<Interface>(object, false);
}

}  // namespace kzslid
