// Reading, writing and checking attribute values.
#include "Exports.h"

#include "AttributeAccess.h"
#include "EngineCall.h"

using namespace ivistandin;

namespace {

// Fills the fields every value call records: channel, attribute id, and the option flags, which
// reuse Call::flags.
void describe(Call& call, ViConstString channelName, ViAttr id, ViInt32 optionFlags) {
    call.setChannel(channelName);
    call.attributeId = id;
    call.flags = optionFlags;
}

// Writes a number through setValue<T>. The describing lambda records the value whether or not the
// write then succeeds.
template <typename T>
ViStatus setNumber(const char* function, ViSession vi, ViConstString channelName, ViAttr id,
                   ViInt32 optionFlags, T value) {
    return engineCall(
        function, vi,
        [&](Call& call) {
            describe(call, channelName, id, optionFlags);
            call.setNumber(value);
        },
        [&](Call&) { return setValue<T>(vi, channelName, id, value); });
}

// Only session, channel, id and the type reach checkValue. The value is recorded in the call but
// never passed on, so the check cannot depend on the value itself.
template <typename T>
ViStatus checkNumber(const char* function, ViSession vi, ViConstString channelName, ViAttr id,
                     ViInt32 optionFlags, T value) {
    return engineCall(
        function, vi,
        [&](Call& call) {
            describe(call, channelName, id, optionFlags);
            call.setNumber(value);
        },
        [&](Call&) { return checkValue(vi, channelName, id, ValueTraits<T>::type); });
}

// Reads into a local first, so the caller's variable is touched only after a successful read. The
// value read is added to the call record only then.
template <typename T>
ViStatus getNumber(const char* function, ViSession vi, ViConstString channelName, ViAttr id,
                   ViInt32 optionFlags, T* value) {
    return engineCall(
        function, vi, [&](Call& call) { describe(call, channelName, id, optionFlags); },
        [&](Call& call) {
            // A null output is rejected before any lookup, so it answers NULL_POINTER even for an
            // invalid session.
            if (value == nullptr) {
                return IVISTANDIN_ERROR_NULL_POINTER;
            }
            T current{};
            ViStatus status;
            // Only the ViInt32 getter serves vi VI_NULL from the thread's error information
            // through getThreadError; every other type goes through getValue for any vi.
            if constexpr (std::is_same_v<T, ViInt32>) {
                status = vi == VI_NULL ? getThreadError(id, &current)
                                       : getValue(vi, channelName, id, current);
            } else {
                status = getValue(vi, channelName, id, current);
            }
            // A status >= 0 includes warnings, so a positive warning still delivers the value and
            // is returned as it is.
            if (status >= 0) {
                *value = current;
                call.setNumber(current);
            }
            return status;
        });
}

}  // namespace

ViStatus Ivi_SetAttributeViInt32(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                 ViInt32 optionFlags, ViInt32 value) {
    return setNumber("Ivi_SetAttributeViInt32", vi, channelName, attributeId, optionFlags, value);
}

ViStatus Ivi_SetAttributeViReal64(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                  ViInt32 optionFlags, ViReal64 value) {
    return setNumber("Ivi_SetAttributeViReal64", vi, channelName, attributeId, optionFlags, value);
}

ViStatus Ivi_SetAttributeViBoolean(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                   ViInt32 optionFlags, ViBoolean value) {
    return setNumber("Ivi_SetAttributeViBoolean", vi, channelName, attributeId, optionFlags, value);
}

ViStatus Ivi_SetAttributeViSession(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                   ViInt32 optionFlags, ViSession value) {
    return setNumber("Ivi_SetAttributeViSession", vi, channelName, attributeId, optionFlags, value);
}

// The string setter cannot share setNumber: the C string is recorded with setValue and handed to
// setValue<std::string>.
ViStatus Ivi_SetAttributeViString(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                  ViInt32 optionFlags, ViConstString value) {
    return engineCall(
        "Ivi_SetAttributeViString", vi,
        [&](Call& call) {
            describe(call, channelName, attributeId, optionFlags);
            call.setValue(value);
        },
        [&](Call&) { return setValue<std::string>(vi, channelName, attributeId, value); });
}

ViStatus Ivi_CheckAttributeViInt32(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                   ViInt32 optionFlags, ViInt32 value) {
    return checkNumber("Ivi_CheckAttributeViInt32", vi, channelName, attributeId, optionFlags,
                       value);
}

ViStatus Ivi_CheckAttributeViReal64(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                    ViInt32 optionFlags, ViReal64 value) {
    return checkNumber("Ivi_CheckAttributeViReal64", vi, channelName, attributeId, optionFlags,
                       value);
}

ViStatus Ivi_CheckAttributeViBoolean(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                     ViInt32 optionFlags, ViBoolean value) {
    return checkNumber("Ivi_CheckAttributeViBoolean", vi, channelName, attributeId, optionFlags,
                       value);
}

ViStatus Ivi_CheckAttributeViSession(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                     ViInt32 optionFlags, ViSession value) {
    return checkNumber("Ivi_CheckAttributeViSession", vi, channelName, attributeId, optionFlags,
                       value);
}

ViStatus Ivi_CheckAttributeViString(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                    ViInt32 optionFlags, ViConstString value) {
    return engineCall(
        "Ivi_CheckAttributeViString", vi,
        [&](Call& call) {
            describe(call, channelName, attributeId, optionFlags);
            call.setValue(value);
        },
        [&](Call&) { return checkValue(vi, channelName, attributeId, ValueType::string); });
}

ViStatus Ivi_GetAttributeViInt32(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                 ViInt32 optionFlags, ViInt32* value) {
    return getNumber("Ivi_GetAttributeViInt32", vi, channelName, attributeId, optionFlags, value);
}

ViStatus Ivi_GetAttributeViReal64(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                  ViInt32 optionFlags, ViReal64* value) {
    return getNumber("Ivi_GetAttributeViReal64", vi, channelName, attributeId, optionFlags, value);
}

ViStatus Ivi_GetAttributeViBoolean(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                   ViInt32 optionFlags, ViBoolean* value) {
    return getNumber("Ivi_GetAttributeViBoolean", vi, channelName, attributeId, optionFlags, value);
}

ViStatus Ivi_GetAttributeViSession(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                   ViInt32 optionFlags, ViSession* value) {
    return getNumber("Ivi_GetAttributeViSession", vi, channelName, attributeId, optionFlags, value);
}

// As with the ViInt32 getter, vi VI_NULL reads the thread's error information. An error status
// returns before anything is copied. Otherwise a status from deliverText other than VI_SUCCESS
// takes priority, and a warning from the read survives only when deliverText answers VI_SUCCESS.
ViStatus Ivi_GetAttributeViString(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                  ViInt32 optionFlags, ViInt32 bufferSize, ViChar value[]) {
    return engineCall(
        "Ivi_GetAttributeViString", vi,
        [&](Call& call) {
            describe(call, channelName, attributeId, optionFlags);
            call.bufferSize = bufferSize;
        },
        [&](Call& call) {
            std::string text;
            const ViStatus status = vi == VI_NULL ? getThreadError(attributeId, text)
                                                  : getValue(vi, channelName, attributeId, text);
            if (status < 0) {
                return status;
            }
            // The whole text is recorded, independent of bufferSize.
            call.setValue(text);
            const ViStatus delivered = deliverText(text, bufferSize, value);
            return delivered != VI_SUCCESS ? delivered : status;
        });
}

// Answers a pending string read. The attribute must exist as a string; then
// PendingStringRead::deliver hands the value over, and a false result gives BAD_PARAMETER.
ViStatus Ivi_SetValInStringCallback(ViSession vi, ViAttr attributeId, ViConstString value) {
    return engineCall(
        "Ivi_SetValInStringCallback", vi,
        [&](Call& call) {
            call.attributeId = attributeId;
            call.setValue(value);
        },
        [&](Call&) {
            const SessionPtr session = findSession(vi);
            if (!session) {
                return IVISTANDIN_ERROR_INVALID_SESSION;
            }
            {
                std::lock_guard<std::mutex> hold(session->data());
                Attribute* attribute = nullptr;
                const ViStatus status =
                    findAttribute(*session, attributeId, ValueType::string, attribute);
                if (status != VI_SUCCESS) {
                    return status;
                }
            }
            return PendingStringRead::deliver(vi, attributeId, value)
                       ? VI_SUCCESS
                       : IVISTANDIN_ERROR_BAD_PARAMETER;
        });
}

ViStatus Ivi_InvalidateAllAttributes(ViSession vi) {
    // Nothing is cached, so there is nothing to forget.
    return engineCall(
        "Ivi_InvalidateAllAttributes", vi, [](Call&) {},
        [&](Call&) {
            const SessionPtr session = findSession(vi);
            // SessionLock is a temporary that ends with this expression. Its status tells whether
            // the lock could be taken; no other work is done.
            return session ? SessionLock(*session).status() : IVISTANDIN_ERROR_INVALID_SESSION;
        });
}
