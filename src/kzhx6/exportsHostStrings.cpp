// The graphical host's wrappers: texts arrive and leave as host string handles, and an error
// leaves as its JSON details in a host string instead of a status record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "atat/AbsoluteTime.h"
#include "errors/Status.h"
#include "kzhx6.h"
#include "kzhx6/gddataconv/Conversions.h"
#include "kzhx6/instrumentAPI/ResistanceErrors.h"
#include "kzhx6/session/ErrorCodes.h"
#include "kzhx6/session/NullPointer.h"
#include "kzhx6/session/Session.h"
#include "kzhx6/session/SessionTable.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/cJSONHolder.h"

namespace {

using HostString = kzhx6_HostStringHandle;

// Compile-time checks that the exported time struct and the internal time type agree in size and
// in the offsets of fraction and seconds. A layout change on either side stops the build rather
// than leaving the two types out of step.
static_assert(sizeof(kzhx6_AbsoluteTime) == sizeof(kztypes::AbsoluteTime), "time size");
static_assert(offsetof(kzhx6_AbsoluteTime, fraction) == offsetof(kztypes::AbsoluteTime, fraction),
              "time fraction");
static_assert(offsetof(kzhx6_AbsoluteTime, seconds) == offsetof(kztypes::AbsoluteTime, seconds),
              "time seconds");

// Runs body(session, channel) in the export frame with a status record of the call's own, once
// the session is found, the pointers are checked and the channel name is converted. A failure
// returns its code and replaces *errorJSON by the JSON details; when even that conversion fails,
// *errorJSON stays as it was. Without the host nothing can be converted: the call fails with the
// conversion code before anything else.
template <typename Body>
int32_t onAttribute(uint64_t session, HostString* channelName, const void* value,
                    HostString* errorJSON, Body&& body) noexcept {
    // The call gets its own status record because the host passes none; its text becomes the JSON
    // details below.
    kzerr::Status local;
    const int32_t result = kzhx6::framed(&local, [&](kzhx6::ErrorHandler& frame) {
        gddataconv::requireHostFunctions();
        // The session is looked up before any pointer check, so a bad handle is reported even when
        // the pointers are null. The order of the checks decides which error comes back for a call
        // with several faults.
        const kzhx6::SessionPtr held = frame.getSessionForHandle(session);
        if (channelName == nullptr) {
            kzhx6::raiseNullPointer("channelName ptr is null");
        }
        if (errorJSON == nullptr) {
            // Nothing could report the details: only the code comes back.
            kzhx6::raiseNullPointer("errorJSON ptr is null");
        }
        std::string channel;
        // The channel name is converted before value is checked, so with both an unconvertible
        // channel string and a null value, the conversion failure comes back.
        gddataconv::fromHostString(channelName, channel);
        if (value == nullptr) {
            kzhx6::raiseNullPointer("value ptr is null");
        }
        // The body runs only after every check has passed, so it may dereference value and use the
        // converted channel name.
        body(*held, channel.c_str());
    });
    // A negative result is a failure. The errorJSON test covers a frame that stopped at the
    // errorJSON null check.
    if (result < 0 && errorJSON != nullptr) {
        try {
            gddataconv::toHostString(local.text(), errorJSON);
        } catch (...) {
            // The code still tells the host what happened.
        }
    }
    // Released on success and failure alike, after its text has been copied to the host string.
    local.release();
    return result;
}

// The session's value type behind a value type of the interface.
template <typename T>
using SessionType =
    std::conditional_t<std::is_same_v<T, kzhx6_AbsoluteTime>, kztypes::AbsoluteTime, T>;

// Maps a host value to the type the session stores; only time changes type, and bool is
// normalized.
template <typename T>
SessionType<T> toSession(const T& value) {
    if constexpr (std::is_same_v<T, kzhx6_AbsoluteTime>) {
        // Copied member by member, so the session gets the same fraction and seconds the host
        // passed.
        return kztypes::AbsoluteTime{value.fraction, value.seconds};
    } else if constexpr (std::is_same_v<T, bool>) {
        // The host's byte may hold any value; reading it as a bool would be undefined.
        return *reinterpret_cast<const unsigned char*>(&value) != 0;
    } else {
        return value;
    }
}

template <typename T>
T fromSession(const SessionType<T>& value) {
    // The reverse of toSession for time; bool and numbers come back as read.
    if constexpr (std::is_same_v<T, kzhx6_AbsoluteTime>) {
        return kzhx6_AbsoluteTime{value.fraction, value.seconds};
    } else {
        return value;
    }
}

// *value is written only after the read succeeded.
template <typename T>
int32_t getValue(uint64_t session, HostString* channelName, int32_t attributeId, T* value,
                 HostString* errorJSON) noexcept {
    return onAttribute(session, channelName, value, errorJSON,
                       [&](kzhx6::Session& held, const char* channel) {
                           // Read into a value-initialized, session-typed temporary, so a time is
                           // read in the session's layout and converted once; onAttribute has
                           // already checked that value is non-null.
                           SessionType<T> read{};
                           held.getAttribute<SessionType<T>>(channel, attributeId, &read);
                           *value = fromSession<T>(read);
                       });
}

template <typename T>
int32_t setValue(uint64_t session, HostString* channelName, int32_t attributeId, const T* value,
                 HostString* errorJSON) noexcept {
    return onAttribute(
        session, channelName, value, errorJSON, [&](kzhx6::Session& held, const char* channel) {
            // toSession reads *value here, so a host boolean byte of 2 reaches the session as
            // true.
            held.setAttribute<SessionType<T>>(channel, attributeId, toSession(*value));
        });
}

}  // namespace

extern "C" {

// Needs no session and runs outside the export frame. formatted is checked first, so a null
// formatted returns KZHX6_ERR_NULL_POINTER without parsing json.
KZHX6_API int32_t kzhx6_GD_prettyPrintJSON(const char* json, kzhx6_HostStringHandle* formatted) {
    if (formatted == nullptr) {
        return kzhx6::KZHX6_ERR_NULL_POINTER;
    }
    // Every failure is the one code; its details go nowhere.
    try {
        kzjsonlh::cJSONHolder tree;
        // requireHostFunctions is not called here; whatever fromText or toHostString throws
        // becomes KZHX6_ERR_INVALID_VALUE below.
        tree.fromText(json);
        gddataconv::toHostString(kzjsonlh::print(tree.get()), formatted);
        return 0;
    } catch (...) {
        return kzhx6::KZHX6_ERR_INVALID_VALUE;
    }
}

// Each typed pair below goes through getValue or setValue with T deduced from the value pointer.
// uint64_t and the other numeric types pass through SessionType unchanged.
KZHX6_API int32_t kzhx6_GD_getAttributeUInt64(uint64_t session, kzhx6_HostStringHandle* channelName,
                                              int32_t attributeId, uint64_t* value,
                                              kzhx6_HostStringHandle* errorJSON) {
    return getValue(session, channelName, attributeId, value, errorJSON);
}

KZHX6_API int32_t kzhx6_GD_setAttributeUInt64(uint64_t session, kzhx6_HostStringHandle* channelName,
                                              int32_t attributeId, const uint64_t* value,
                                              kzhx6_HostStringHandle* errorJSON) {
    return setValue(session, channelName, attributeId, value, errorJSON);
}

KZHX6_API int32_t kzhx6_GD_getAttributeUInt32(uint64_t session, kzhx6_HostStringHandle* channelName,
                                              int32_t attributeId, uint32_t* value,
                                              kzhx6_HostStringHandle* errorJSON) {
    return getValue(session, channelName, attributeId, value, errorJSON);
}

KZHX6_API int32_t kzhx6_GD_setAttributeUInt32(uint64_t session, kzhx6_HostStringHandle* channelName,
                                              int32_t attributeId, const uint32_t* value,
                                              kzhx6_HostStringHandle* errorJSON) {
    return setValue(session, channelName, attributeId, value, errorJSON);
}

KZHX6_API int32_t kzhx6_GD_getAttributeInt32(uint64_t session, kzhx6_HostStringHandle* channelName,
                                             int32_t attributeId, int32_t* value,
                                             kzhx6_HostStringHandle* errorJSON) {
    return getValue(session, channelName, attributeId, value, errorJSON);
}

KZHX6_API int32_t kzhx6_GD_setAttributeInt32(uint64_t session, kzhx6_HostStringHandle* channelName,
                                             int32_t attributeId, const int32_t* value,
                                             kzhx6_HostStringHandle* errorJSON) {
    return setValue(session, channelName, attributeId, value, errorJSON);
}

KZHX6_API int32_t kzhx6_GD_getAttributeDouble(uint64_t session, kzhx6_HostStringHandle* channelName,
                                              int32_t attributeId, double* value,
                                              kzhx6_HostStringHandle* errorJSON) {
    return getValue(session, channelName, attributeId, value, errorJSON);
}

KZHX6_API int32_t kzhx6_GD_setAttributeDouble(uint64_t session, kzhx6_HostStringHandle* channelName,
                                              int32_t attributeId, const double* value,
                                              kzhx6_HostStringHandle* errorJSON) {
    return setValue(session, channelName, attributeId, value, errorJSON);
}

// String reads bypass getValue because the value is a host string handle; toHostString fills it
// only after the session read has returned.
KZHX6_API int32_t kzhx6_GD_getAttributeString(uint64_t session, kzhx6_HostStringHandle* channelName,
                                              int32_t attributeId, kzhx6_HostStringHandle* value,
                                              kzhx6_HostStringHandle* errorJSON) {
    return onAttribute(session, channelName, value, errorJSON,
                       [&](kzhx6::Session& held, const char* channel) {
                           std::string read;
                           held.getAttribute<std::string>(channel, attributeId, &read);
                           gddataconv::toHostString(read, value);
                       });
}

KZHX6_API int32_t kzhx6_GD_setAttributeString(uint64_t session, kzhx6_HostStringHandle* channelName,
                                              int32_t attributeId, kzhx6_HostStringHandle* value,
                                              kzhx6_HostStringHandle* errorJSON) {
    // The new text is converted from the host handle inside the body, after the session, channel
    // and null checks. A conversion failure therefore comes back with JSON details like any other
    // failure.
    return onAttribute(session, channelName, value, errorJSON,
                       [&](kzhx6::Session& held, const char* channel) {
                           std::string text;
                           gddataconv::fromHostString(value, text);
                           held.setAttribute<std::string>(channel, attributeId, text);
                       });
}

KZHX6_API int32_t kzhx6_GD_getAttributeBoolean(uint64_t session,
                                               kzhx6_HostStringHandle* channelName,
                                               int32_t attributeId, bool* value,
                                               kzhx6_HostStringHandle* errorJSON) {
    // A bool read returns straight through fromSession; only the set direction normalizes the
    // byte.
    return getValue(session, channelName, attributeId, value, errorJSON);
}

KZHX6_API int32_t kzhx6_GD_setAttributeBoolean(uint64_t session,
                                               kzhx6_HostStringHandle* channelName,
                                               int32_t attributeId, const bool* value,
                                               kzhx6_HostStringHandle* errorJSON) {
    return setValue(session, channelName, attributeId, value, errorJSON);
}

// SessionType maps kzhx6_AbsoluteTime to kztypes::AbsoluteTime, so the session reads its own time
// type and fromSession copies it back member by member.
KZHX6_API int32_t kzhx6_GD_getAttributeTime(uint64_t session, kzhx6_HostStringHandle* channelName,
                                            int32_t attributeId, kzhx6_AbsoluteTime* value,
                                            kzhx6_HostStringHandle* errorJSON) {
    return getValue(session, channelName, attributeId, value, errorJSON);
}

KZHX6_API int32_t kzhx6_GD_setAttributeTime(uint64_t session, kzhx6_HostStringHandle* channelName,
                                            int32_t attributeId, const kzhx6_AbsoluteTime* value,
                                            kzhx6_HostStringHandle* errorJSON) {
    // toSession converts the host time before setAttribute sees it.
    return setValue(session, channelName, attributeId, value, errorJSON);
}

}  // extern "C"
