#pragma once

#include <cstdint>
#include <string>

#include "errors/ComponentName.h"
#include "sysapix/HResultException.h"
#include "sysapix/SysApiInterfaces.h"

namespace sysapix {

inline constexpr char kDriverComponent[] = "kzswitchHX6";
// The file that the handle's failures name.
inline constexpr char kPropertyBagHandleFile[] = __FILE__;

// A property's base tag N; it owns the tags N to N+0xFFF. A single value lives under N itself,
// a list's elements under N plus their index.
template <uint32_t N>
struct ValueProperty {
    static constexpr uint32_t kTag = N;
    static constexpr uint32_t kLastIndex = 0;
};
template <uint32_t N>
struct ListProperty {
    static constexpr uint32_t kTag = N;
    static constexpr uint32_t kLastIndex = 0xFFE;
};

// One counted pointer to a property bag: attaching AddRefs, destruction Releases. Failing
// calls raise the HResultException family naming the handle's component.
class PropertyBagHandle {
public:
    PropertyBagHandle() = default;
    // Holds `bag` with a reference of its own; a null bag raises UnexpectedException. Failures
    // name the component that the program was linked with unless another is given.
    explicit PropertyBagHandle(IpqSysPropertyBag4* bag,
                               const char* component = kzerr::kComponentName);
    PropertyBagHandle(const PropertyBagHandle& other);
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

    // The tag of element `index` of a property; FailException for an index it does not have.
    template <class Property>
    uint32_t tag(uint32_t index = 0) const {
        return tagAt(Property::kTag, index, Property::kLastIndex);
    }
    uint32_t tagAt(uint32_t baseTag, uint32_t index, uint32_t lastIndex) const;

    // Typed writes; a negative answer raises HResultException. Text is UTF-8.
    void set(uint32_t tag, bool value) const;
    void set(uint32_t tag, int32_t value) const;
    void set(uint32_t tag, uint32_t value) const;
    void set(uint32_t tag, double value) const;
    void set(uint32_t tag, const _GUID& value) const;
    void set(uint32_t tag, const std::string& text) const;
    void set(uint32_t tag, const char* text) const { set(tag, std::string(text)); }
    void set(uint32_t tag, const pqSysAttrTimestampUTC& value) const;
    // Typed reads, for bool, int32_t, uint32_t, double, _GUID, std::string and
    // pqSysAttrTimestampUTC; a negative answer raises HResultException, and a text read that
    // answers S_FALSE gives "".
    template <class T>
    T get(uint32_t tag) const;
    // A negative answer, an absent tag included, raises HResultException.
    void remove(uint32_t tag) const;

private:
    SourceLocation site(int32_t line) const { return {kPropertyBagHandleFile, line, component_}; }

    IpqSysPropertyBag4* bag_ = nullptr;
    const char* component_ = kDriverComponent;
};

template <>
bool PropertyBagHandle::get<bool>(uint32_t tag) const;
template <>
int32_t PropertyBagHandle::get<int32_t>(uint32_t tag) const;
template <>
uint32_t PropertyBagHandle::get<uint32_t>(uint32_t tag) const;
template <>
double PropertyBagHandle::get<double>(uint32_t tag) const;
template <>
_GUID PropertyBagHandle::get<_GUID>(uint32_t tag) const;
template <>
std::string PropertyBagHandle::get<std::string>(uint32_t tag) const;
template <>
pqSysAttrTimestampUTC PropertyBagHandle::get<pqSysAttrTimestampUTC>(uint32_t tag) const;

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
