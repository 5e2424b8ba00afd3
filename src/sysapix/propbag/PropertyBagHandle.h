#pragma once

#include <cstdint>
#include <string>

#include "sysapix/HResultException.h"
#include "sysapix/SysApiInterfaces.h"

namespace sysapix {

inline constexpr char kDriverComponent[] = "kzswitchHX6";

// One counted pointer to a property bag: attaching AddRefs, destruction Releases.
class PropertyBagHandle {
public:
    PropertyBagHandle() = default;
    PropertyBagHandle(const PropertyBagHandle& other) { attach(other.bag_); }
    PropertyBagHandle& operator=(const PropertyBagHandle& other);
    virtual ~PropertyBagHandle() { reset(); }

    // Holds `bag` with a reference of its own; a null bag raises UnexpectedException.
    void attach(IpqSysPropertyBag4* bag);
    void reset();
    IpqSysPropertyBag4* get() const { return bag_; }

    // Typed reads; a negative answer (an absent tag included) raises HResultException.
    std::string getString(uint32_t tag) const;
    uint32_t getUInt32(uint32_t tag) const;
    int32_t getInt32(uint32_t tag) const;
    bool getBool(uint32_t tag) const;
    void setString(uint32_t tag, const std::string& text) const;

private:
    IpqSysPropertyBag4* bag_ = nullptr;
};

// Reader of the service's general tags (below 0x10000000).
class SystemAPIPropertyBagAccessor : public virtual PropertyBagHandle {};
// Reader of the instrument tags (0x10000000 and up).
class ModularInstrumentsPropertyBagAccessor : public virtual PropertyBagHandle {};

// Both readers over one shared bag pointer: the handle type of every item.
template <class First, class Second>
class CompositePropertyBagAccessor2 : public First, public Second {};

using BagHandle =
    CompositePropertyBagAccessor2<SystemAPIPropertyBagAccessor, ModularInstrumentsPropertyBagAccessor>;

// Asks `object` for the bag interface and returns a handle holding it; raises
// UnexpectedException when there is no object or no bag interface.
BagHandle bagHandleOf(IUnknown* object);

}  // namespace sysapix
