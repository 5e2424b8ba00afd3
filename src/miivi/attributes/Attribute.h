/*
 * Ties the life of a driver attribute in the engine to one C++ object. Each partial specialization
 * chooses the wrapper's add call for one value type: unsigned short for booleans, int and double
 * with a range table, and char* that the driver handles as std::string. The AttributeBase part
 * keeps the id and wrapper that the destructor uses to delete the attribute through
 * deleteAttributeQuietly. Since the primary template is only declared, just these four T/S
 * pairings compile, and AttributeInt and AttributeViReal64 only inherit their constructors.
 */
#pragma once

#include <string>

#include <boost/noncopyable.hpp>

#include "miivi/attributes/AttributeBase.h"

namespace miivi {

// Deletes the attribute from the engine; a failure is dropped, since the object ends anyway.
void deleteAttributeQuietly(IviWrapper& wrapper, ViAttr attributeId) noexcept;

// A driver attribute that lives in the engine exactly as long as this object: the constructor
// adds it (a failure throws, and nothing is deleted for it), the destructor deletes it. T is the
// engine's value type, S the type in which the driver handles the value.
template <typename T, typename ReadCallback, typename WriteCallback, typename S = T>
class Attribute;

// Registers a ViBoolean attribute; the get and set of its base do not compile for unsigned short,
// so its value is reached only through the callbacks.
template <typename ReadCallback, typename WriteCallback>
class Attribute<unsigned short, ReadCallback, WriteCallback, unsigned short>
    : public AttributeBase<unsigned short>, private boost::noncopyable {
public:
    // If addBooleanAttribute throws, this destructor never runs, so no delete is sent for an id
    // that was never added.
    Attribute(IviWrapper& wrapper, ViAttr attributeId, ViConstString name, ViBoolean defaultValue,
              IviAttrFlags flags, ReadCallback readCallback, WriteCallback writeCallback)
        : AttributeBase<unsigned short>(attributeId, wrapper) {
        wrapper.addBooleanAttribute(attributeId, name, defaultValue, flags, readCallback,
                                    writeCallback);
    }
    // wrapper() and id() come from the base, which is still whole while this destructor runs.
    ~Attribute() override { deleteAttributeQuietly(wrapper(), id()); }
};

template <typename ReadCallback, typename WriteCallback>
class Attribute<int, ReadCallback, WriteCallback, int> : public AttributeBase<int>,
                                                         private boost::noncopyable {
public:
    // rangeTable goes unchanged to addInt32Attribute, which limits the values that the engine
    // accepts.
    Attribute(IviWrapper& wrapper, ViAttr attributeId, ViConstString name, ViInt32 defaultValue,
              IviAttrFlags flags, ReadCallback readCallback, WriteCallback writeCallback,
              IviRangeTablePtr rangeTable)
        : AttributeBase<int>(attributeId, wrapper) {
        wrapper.addInt32Attribute(attributeId, name, defaultValue, flags, readCallback,
                                  writeCallback, rangeTable);
    }
    ~Attribute() override { deleteAttributeQuietly(wrapper(), id()); }
};

template <typename ReadCallback, typename WriteCallback>
class Attribute<double, ReadCallback, WriteCallback, double> : public AttributeBase<double>,
                                                               private boost::noncopyable {
public:
    // Unlike the other forms, flags and the callbacks come before defaultValue here, so callers
    // must follow this order and not the order of the add call below.
    Attribute(IviWrapper& wrapper, ViAttr attributeId, ViConstString name, IviAttrFlags flags,
              ReadCallback readCallback, WriteCallback writeCallback, ViReal64 defaultValue,
              IviRangeTablePtr rangeTable, ViReal64 comparePrecision)
        : AttributeBase<double>(attributeId, wrapper) {
        wrapper.addReal64Attribute(attributeId, name, defaultValue, flags, readCallback,
                                   writeCallback, rangeTable, comparePrecision);
    }
    ~Attribute() override { deleteAttributeQuietly(wrapper(), id()); }
};

// The engine stores char*, and the base reads and writes the value as std::string through the
// wrapper's string calls.
template <typename ReadCallback, typename WriteCallback>
class Attribute<char*, ReadCallback, WriteCallback, std::string>
    : public AttributeBase<std::string>, private boost::noncopyable {
public:
    Attribute(IviWrapper& wrapper, ViAttr attributeId, ViConstString name,
              ViConstString defaultValue, IviAttrFlags flags, ReadCallback readCallback,
              WriteCallback writeCallback)
        : AttributeBase<std::string>(attributeId, wrapper) {
        wrapper.addStringAttribute(attributeId, name, defaultValue, flags, readCallback,
                                   writeCallback);
    }
    ~Attribute() override { deleteAttributeQuietly(wrapper(), id()); }
};

// The forms that the driver's attribute table declares.
template <typename T, typename ReadCallback, typename WriteCallback>
class AttributeInt : public Attribute<T, ReadCallback, WriteCallback> {
public:
    using Attribute<T, ReadCallback, WriteCallback>::Attribute;
};

// S defaults to double, so this uses the double specialization with the real-number callback types
// fixed.
class AttributeViReal64 : public Attribute<double, IviReal64ReadCallback, IviReal64WriteCallback> {
public:
    using Attribute<double, IviReal64ReadCallback, IviReal64WriteCallback>::Attribute;
};

}  // namespace miivi
