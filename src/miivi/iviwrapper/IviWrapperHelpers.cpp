/*
 * Builds typed conveniences on the wrapper's own operations: each adder and setter calls its
 * engine operation with noThrow 0 and discards the status, so failure surfaces only as a thrown
 * error. getStringAttribute reads a string of unknown length in two steps, a size query then a
 * sized read, inside one session lock.
 */
#include "miivi/iviwrapper/IviWrapper.h"

#include <vector>

#include "miivi/iviwrapper/IviSessionLock.h"

namespace miivi {

void IviWrapper::addBooleanAttribute(ViAttr attributeId, ViConstString name,
                                     ViBoolean defaultValue, IviAttrFlags flags,
                                     IviBooleanReadCallback readCallback,
                                     IviBooleanWriteCallback writeCallback) {
    AddAttributeViBoolean(attributeId, name, defaultValue, flags, readCallback, writeCallback, 0);
}

void IviWrapper::addInt32Attribute(ViAttr attributeId, ViConstString name, ViInt32 defaultValue,
                                   IviAttrFlags flags, IviInt32ReadCallback readCallback,
                                   IviInt32WriteCallback writeCallback,
                                   IviRangeTablePtr rangeTable) {
    AddAttributeViInt32(attributeId, name, defaultValue, flags, readCallback, writeCallback,
                        rangeTable, 0);
}

void IviWrapper::addReal64Attribute(ViAttr attributeId, ViConstString name,
                                    ViReal64 defaultValue, IviAttrFlags flags,
                                    IviReal64ReadCallback readCallback,
                                    IviReal64WriteCallback writeCallback,
                                    IviRangeTablePtr rangeTable, ViReal64 comparePrecision) {
    AddAttributeViReal64(attributeId, name, defaultValue, flags, readCallback, writeCallback,
                         rangeTable, comparePrecision, 0);
}

void IviWrapper::addStringAttribute(ViAttr attributeId, ViConstString name,
                                    ViConstString defaultValue, IviAttrFlags flags,
                                    IviStringReadCallback readCallback,
                                    IviStringWriteCallback writeCallback) {
    AddAttributeViString(attributeId, name, defaultValue, flags, readCallback, writeCallback, 0);
}

void IviWrapper::getStringAttribute(ViConstString channelName, ViAttr attributeId,
                                    ViInt32 optionFlags, std::string& value) {
    // The lock keeps the value from changing between the size query and the read.
    IviSessionLock lock(*this);
    // bufferSize 0 with a null array asks only for the size; IviWrapper's own version throws on a
    // negative answer, since noThrow is 0.
    const ViStatus size =
        GetAttributeViString(channelName, attributeId, optionFlags, 0, nullptr, 0);
    if (size <= 0) {
        // The engine answers a size query with at least 1; anything else holds no text.
        value.clear();
        return;
    }
    // size is positive here, so the vector is never empty and back() below is valid; a size of 6
    // gives room for 5 characters and the terminator.
    std::vector<ViChar> buffer(static_cast<size_t>(size));
    GetAttributeViString(channelName, attributeId, optionFlags, size, buffer.data(), 0);
    // Forces a terminator into the last byte, so the copy below stops inside the buffer even if
    // the engine filled it completely.
    buffer.back() = '\0';
    // Copies up to the first NUL. The lock is released when it leaves scope after this, and also
    // if either read throws.
    value = buffer.data();
}

void IviWrapper::setInt32Attribute(ViConstString channelName, ViAttr attributeId,
                                   ViInt32 optionFlags, const ViInt32& value) {
    SetAttributeViInt32(channelName, attributeId, optionFlags, value, 0);
}

void IviWrapper::setStringAttribute(ViConstString channelName, ViAttr attributeId,
                                    ViInt32 optionFlags, const std::string& value) {
    SetAttributeViString(channelName, attributeId, optionFlags, value.c_str(), 0);
}

}  // namespace miivi
