// Test hooks on attributes: what they are and their stored values, without lock or callbacks.
#include "Exports.h"

#include <mutex>

#include "AttributeAccess.h"
#include "EngineCall.h"

using namespace ivistandin;

namespace {

// Runs use(attribute) on a live session's attribute of that type (any type when type is
// null), under the data mutex and with the error attributes showing the error information.
template <typename Use>
ViStatus withAttribute(ViSession vi, ViAttr id, const ValueType* type, Use use) {
    return hookCall([&] {
        const SessionPtr session = findSession(vi);
        if (!session) {
            return IVISTANDIN_ERROR_INVALID_SESSION;
        }
        std::lock_guard<std::mutex> hold(session->data());
        // The id is looked up first, so a missing id gives IVISTANDIN_ERROR_UNKNOWN_ATTRIBUTE
        // before any type is compared.
        const auto found = session->attributes.find(id);
        if (found == session->attributes.end()) {
            return IVISTANDIN_ERROR_UNKNOWN_ATTRIBUTE;
        }
        Attribute* attribute = nullptr;
        const ViStatus status =
            findAttribute(*session, id, type != nullptr ? *type : found->second.type, attribute);
        // A failed lookup returns before showErrors, so neither showErrors nor takeErrors runs for
        // it.
        if (status != VI_SUCCESS) {
            return status;
        }
        // showErrors and takeErrors bracket use in this order, so the error attributes give the
        // session's error information while use runs.
        showErrors(*session);
        const ViStatus used = use(*attribute);
        takeErrors(*session);
        // The status from use is returned after takeErrors has run, whether it is a success or
        // not.
        return used;
    });
}

template <typename T>
ViStatus getRaw(ViSession vi, ViAttr id, T* value) {
    // Checked before the session is looked up, so a null value gives IVISTANDIN_ERROR_NULL_POINTER
    // even for an unknown session.
    if (value == nullptr) {
        return IVISTANDIN_ERROR_NULL_POINTER;
    }
    // ValueTraits ties T to one attribute type, so a getter of one type is refused for an
    // attribute stored under another.
    const ValueType type = ValueTraits<T>::type;
    return withAttribute(vi, id, &type, [&](Attribute& attribute) {
        *value = ValueTraits<T>::field(attribute);
        return VI_SUCCESS;
    });
}

template <typename T>
ViStatus setRaw(ViSession vi, ViAttr id, T value) {
    const ValueType type = ValueTraits<T>::type;
    return withAttribute(vi, id, &type, [&](Attribute& attribute) {
        // The stored field is overwritten directly; no write callback runs, so nothing checks or
        // coerces the value.
        ValueTraits<T>::field(attribute) = value;
        return VI_SUCCESS;
    });
}

}  // namespace

ViStatus ivistandin_getAttributeInfo(ViSession vi, ViAttr attributeId,
                                     ivistandin_AttributeInfo* info) {
    // Checked before the lookup, as in getRaw.
    if (info == nullptr) {
        return IVISTANDIN_ERROR_NULL_POINTER;
    }
    return withAttribute(vi, attributeId, nullptr, [&](Attribute& attribute) {
        info->type = static_cast<ViInt32>(attribute.type);
        info->flags = attribute.flags;
        // Each flag reports only whether a callback is set, not what it does.
        info->hasReadCallback = attribute.read != nullptr ? VI_TRUE : VI_FALSE;
        info->hasWriteCallback = attribute.write != nullptr ? VI_TRUE : VI_FALSE;
        return VI_SUCCESS;
    });
}

ViStatus ivistandin_getAttributeName(ViSession vi, ViAttr attributeId, ViInt32 bufferSize,
                                     ViChar name[]) {
    return withAttribute(vi, attributeId, nullptr, [&](Attribute& attribute) {
        // The name is delivered for an attribute of any type, under the same buffer rule as the
        // other texts.
        return deliverText(attribute.name, bufferSize, name);
    });
}

// Each typed pair picks T from its value argument and differs from the others only in that.
ViStatus ivistandin_getRawInt32(ViSession vi, ViAttr attributeId, ViInt32* value) {
    return getRaw(vi, attributeId, value);
}

ViStatus ivistandin_setRawInt32(ViSession vi, ViAttr attributeId, ViInt32 value) {
    return setRaw(vi, attributeId, value);
}

ViStatus ivistandin_getRawReal64(ViSession vi, ViAttr attributeId, ViReal64* value) {
    return getRaw(vi, attributeId, value);
}

ViStatus ivistandin_setRawReal64(ViSession vi, ViAttr attributeId, ViReal64 value) {
    return setRaw(vi, attributeId, value);
}

ViStatus ivistandin_getRawBoolean(ViSession vi, ViAttr attributeId, ViBoolean* value) {
    return getRaw(vi, attributeId, value);
}

ViStatus ivistandin_setRawBoolean(ViSession vi, ViAttr attributeId, ViBoolean value) {
    return setRaw(vi, attributeId, value);
}

ViStatus ivistandin_getRawSession(ViSession vi, ViAttr attributeId, ViSession* value) {
    return getRaw(vi, attributeId, value);
}

ViStatus ivistandin_setRawSession(ViSession vi, ViAttr attributeId, ViSession value) {
    return setRaw(vi, attributeId, value);
}

ViStatus ivistandin_getRawString(ViSession vi, ViAttr attributeId, ViInt32 bufferSize,
                                 ViChar value[]) {
    // Strings do not go through ValueTraits because their text moves through deliverText and
    // textOf instead of a field copy.
    const ValueType type = ValueType::string;
    return withAttribute(vi, attributeId, &type, [&](Attribute& attribute) {
        return deliverText(attribute.string, bufferSize, value);
    });
}

ViStatus ivistandin_setRawString(ViSession vi, ViAttr attributeId, ViConstString value) {
    const ValueType type = ValueType::string;
    return withAttribute(vi, attributeId, &type, [&](Attribute& attribute) {
        attribute.string = textOf(value);
        return VI_SUCCESS;
    });
}
