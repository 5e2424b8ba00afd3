// Adding and deleting attributes, and hooking callbacks onto existing ones.
#include "Exports.h"

#include <utility>

#include "AttributeAccess.h"
#include "EngineCall.h"

using namespace ivistandin;

namespace {

// Registers one attribute of type T on the session. The first lambda writes id, flags and default
// into the Call record; the second does the work. Both callbacks are stored type-erased as
// AnyCallback, and the attribute's type field records which callback signature they have.
template <typename T, typename Read, typename Write>
ViStatus addAttribute(const char* function, ViSession vi, ViAttr id, ViConstString name,
                      typename ValueTraits<T>::Argument defaultValue, IviAttrFlags flags, Read read,
                      Write write) {
    using Traits = ValueTraits<T>;
    return engineCall(
        function, vi,
        [&](Call& call) {
            call.attributeId = id;
            call.flags = flags;
            // The default is recorded with setValue for strings and setNumber for numbers, chosen
            // at compile time from the type's traits.
            if constexpr (Traits::type == ValueType::string) {
                call.setValue(defaultValue);
            } else {
                call.setNumber(defaultValue);
            }
        },
        [&](Call&) {
            // The session is checked before name, so an invalid vi answers INVALID_SESSION even
            // when name is also null.
            const SessionPtr session = findSession(vi);
            if (!session) {
                return IVISTANDIN_ERROR_INVALID_SESSION;
            }
            if (name == nullptr) {
                return IVISTANDIN_ERROR_NULL_POINTER;
            }
            // SessionLock is held for the whole registration; if it cannot be taken, its status is
            // returned and nothing is added.
            const SessionLock lock(*session);
            if (lock.status() != VI_SUCCESS) {
                return lock.status();
            }
            Attribute attribute;
            attribute.name = name;
            attribute.type = Traits::type;
            attribute.flags = flags;
            // textOf turns the C-string default into the stored std::string; numeric defaults are
            // assigned directly to the typed field.
            if constexpr (Traits::type == ValueType::string) {
                Traits::field(attribute) = textOf(defaultValue);
            } else {
                Traits::field(attribute) = defaultValue;
            }
            attribute.read = reinterpret_cast<AnyCallback>(read);
            attribute.write = reinterpret_cast<AnyCallback>(write);
            // The data mutex guards only the map update, after the attribute is fully built.
            std::lock_guard<std::mutex> hold(session->data());
            // emplace never overwrites: adding an id that already exists keeps the old attribute
            // and answers BAD_PARAMETER.
            return session->attributes.emplace(id, std::move(attribute)).second
                       ? VI_SUCCESS
                       : IVISTANDIN_ERROR_BAD_PARAMETER;
        });
}

// Sets the read (or write) callback of an existing attribute of the type; NULL removes it.
ViStatus hookCallback(const char* function, ViSession vi, ViAttr id, ValueType type,
                      AnyCallback callback, bool isRead) {
    return engineCall(
        function, vi, [&](Call& call) { call.attributeId = id; },
        [&](Call&) {
            // LockedSession's status is checked first, so an unknown vi never reaches the
            // dereferences below.
            const LockedSession session(vi);
            if (session.status() != VI_SUCCESS) {
                return session.status();
            }
            std::lock_guard<std::mutex> hold(session->data());
            Attribute* attribute = nullptr;
            // The expected type is passed along so findAttribute can compare it with the
            // attribute's own type; attribute is dereferenced only on VI_SUCCESS, and any other
            // status is returned unchanged.
            const ViStatus status = findAttribute(*session, id, type, attribute);
            if (status == VI_SUCCESS) {
                (isRead ? attribute->read : attribute->write) = callback;
            }
            return status;
        });
}

}  // namespace

ViStatus Ivi_AddAttributeViInt32(ViSession vi, ViAttr attributeId, ViConstString name,
                                 ViInt32 defaultValue, IviAttrFlags flags,
                                 IviInt32ReadCallback readCallback,
                                 IviInt32WriteCallback writeCallback,
                                 IviRangeTablePtr /*rangeTable: not interpreted*/) {
    return addAttribute<ViInt32>("Ivi_AddAttributeViInt32", vi, attributeId, name, defaultValue,
                                 flags, readCallback, writeCallback);
}

ViStatus Ivi_AddAttributeViReal64(ViSession vi, ViAttr attributeId, ViConstString name,
                                  ViReal64 defaultValue, IviAttrFlags flags,
                                  IviReal64ReadCallback readCallback,
                                  IviReal64WriteCallback writeCallback,
                                  IviRangeTablePtr /*rangeTable: not interpreted*/,
                                  ViReal64 /*comparePrecision: nothing is compared*/) {
    return addAttribute<ViReal64>("Ivi_AddAttributeViReal64", vi, attributeId, name, defaultValue,
                                  flags, readCallback, writeCallback);
}

ViStatus Ivi_AddAttributeViString(ViSession vi, ViAttr attributeId, ViConstString name,
                                  ViConstString defaultValue, IviAttrFlags flags,
                                  IviStringReadCallback readCallback,
                                  IviStringWriteCallback writeCallback) {
    // Instantiated with std::string, so addAttribute takes its string branches for the default
    // value.
    return addAttribute<std::string>("Ivi_AddAttributeViString", vi, attributeId, name,
                                     defaultValue, flags, readCallback, writeCallback);
}

ViStatus Ivi_AddAttributeViBoolean(ViSession vi, ViAttr attributeId, ViConstString name,
                                   ViBoolean defaultValue, IviAttrFlags flags,
                                   IviBooleanReadCallback readCallback,
                                   IviBooleanWriteCallback writeCallback) {
    return addAttribute<ViBoolean>("Ivi_AddAttributeViBoolean", vi, attributeId, name, defaultValue,
                                   flags, readCallback, writeCallback);
}

// Deleting drops the attribute together with its callbacks; an id that is not present answers
// UNKNOWN_ATTRIBUTE, so a second delete of the same id fails.
ViStatus Ivi_DeleteAttribute(ViSession vi, ViAttr attributeId) {
    return engineCall(
        "Ivi_DeleteAttribute", vi, [&](Call& call) { call.attributeId = attributeId; },
        [&](Call&) {
            const LockedSession session(vi);
            if (session.status() != VI_SUCCESS) {
                return session.status();
            }
            std::lock_guard<std::mutex> hold(session->data());
            return session->attributes.erase(attributeId) != 0 ? VI_SUCCESS
                                                               : IVISTANDIN_ERROR_UNKNOWN_ATTRIBUTE;
        });
}

// Only string reads and boolean reads and writes are hooked here; each passes its own ValueType,
// so the callback lands only on an attribute of matching type.
ViStatus Ivi_SetAttrReadCallbackViString(ViSession vi, ViAttr attributeId,
                                         IviStringReadCallback readCallback) {
    return hookCallback("Ivi_SetAttrReadCallbackViString", vi, attributeId, ValueType::string,
                        reinterpret_cast<AnyCallback>(readCallback), true);
}

ViStatus Ivi_SetAttrReadCallbackViBoolean(ViSession vi, ViAttr attributeId,
                                          IviBooleanReadCallback readCallback) {
    return hookCallback("Ivi_SetAttrReadCallbackViBoolean", vi, attributeId, ValueType::boolean,
                        reinterpret_cast<AnyCallback>(readCallback), true);
}

ViStatus Ivi_SetAttrWriteCallbackViBoolean(ViSession vi, ViAttr attributeId,
                                           IviBooleanWriteCallback writeCallback) {
    return hookCallback("Ivi_SetAttrWriteCallbackViBoolean", vi, attributeId, ValueType::boolean,
                        reinterpret_cast<AnyCallback>(writeCallback), false);
}
