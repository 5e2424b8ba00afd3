// Typed attribute access of an open session.
#include <stdexcept>
#include <string>

#include "SessionExport.h"
#include "kzhx6.h"
#include "sass/utility/stringUtilities.h"

namespace {

// Forwards a typed read to the held session through onSession and returns onSession's code. T
// comes from the value pointer, so each typed export below reads the session attribute of its own
// type.
template <typename T>
int32_t getAttribute(uint64_t session, const char* channelName, int32_t attributeId, T* value,
                     kzerr_Status* status) {
    return kzhx6::onSession(session, status, [&](kzhx6::Session& held) {
        held.getAttribute<T>(channelName, attributeId, value);
    });
}

// The write counterpart of getAttribute. T is deduced from the value passed, so the exports select
// setAttribute of uint32_t, int32_t, double or bool.
template <typename T>
int32_t setAttribute(uint64_t session, const char* channelName, int32_t attributeId, const T& value,
                     kzerr_Status* status) {
    return kzhx6::onSession(session, status, [&](kzhx6::Session& held) {
        held.setAttribute<T>(channelName, attributeId, value);
    });
}

}  // namespace

extern "C" {

// The shared templates do all the work; each wrapper only gives one value type a C name.
KZHX6_API int32_t kzhx6_getAttributeUInt32(uint64_t session, const char* channelName,
                                           int32_t attributeId, uint32_t* value,
                                           kzerr_Status* status) {
    return getAttribute(session, channelName, attributeId, value, status);
}

KZHX6_API int32_t kzhx6_setAttributeUInt32(uint64_t session, const char* channelName,
                                           int32_t attributeId, uint32_t value,
                                           kzerr_Status* status) {
    return setAttribute(session, channelName, attributeId, value, status);
}

KZHX6_API int32_t kzhx6_getAttributeInt32(uint64_t session, const char* channelName,
                                          int32_t attributeId, int32_t* value,
                                          kzerr_Status* status) {
    return getAttribute(session, channelName, attributeId, value, status);
}

KZHX6_API int32_t kzhx6_setAttributeInt32(uint64_t session, const char* channelName,
                                          int32_t attributeId, int32_t value,
                                          kzerr_Status* status) {
    return setAttribute(session, channelName, attributeId, value, status);
}

KZHX6_API int32_t kzhx6_getAttributeDouble(uint64_t session, const char* channelName,
                                           int32_t attributeId, double* value,
                                           kzerr_Status* status) {
    return getAttribute(session, channelName, attributeId, value, status);
}

KZHX6_API int32_t kzhx6_setAttributeDouble(uint64_t session, const char* channelName,
                                           int32_t attributeId, double value,
                                           kzerr_Status* status) {
    return setAttribute(session, channelName, attributeId, value, status);
}

KZHX6_API int32_t kzhx6_getAttributeString(uint64_t session, const char* channelName,
                                           int32_t attributeId, char* buffer, size_t bufferSize,
                                           size_t* bufferSizeNeeded, kzerr_Status* status) {
    // String reads do not use getAttribute. The value is read whole into a local string first, so
    // the session read does not depend on bufferSize, and copyStringToBuffer then decides what
    // reaches buffer and bufferSizeNeeded.
    return kzhx6::onSession(session, status, [&](kzhx6::Session& held) {
        std::string value;
        held.getAttribute<std::string>(channelName, attributeId, &value);
        // Copied out after the session mutex is released.
        sass::copyStringToBuffer(value, bufferSize, bufferSizeNeeded, buffer);
    });
}

KZHX6_API int32_t kzhx6_setAttributeString(uint64_t session, const char* channelName,
                                           int32_t attributeId, const char* value,
                                           kzerr_Status* status) {
    return kzhx6::onSession(session, status, [&](kzhx6::Session& held) {
        // Checked before std::string(value) because building a std::string from a null pointer is
        // undefined behavior; the throw leaves the lambda before the session is touched.
        if (value == nullptr) {
            // Reported as the standard library reports a string built from null.
            throw std::logic_error("basic_string: construction from null is not valid");
        }
        // setAttribute receives a std::string holding a copy of the caller's text, not the pointer
        // itself.
        held.setAttribute<std::string>(channelName, attributeId, std::string(value));
    });
}

// The bool exports use the same templates as the numeric ones, with T deduced as bool.
KZHX6_API int32_t kzhx6_getAttributeBoolean(uint64_t session, const char* channelName,
                                            int32_t attributeId, bool* value,
                                            kzerr_Status* status) {
    return getAttribute(session, channelName, attributeId, value, status);
}

KZHX6_API int32_t kzhx6_setAttributeBoolean(uint64_t session, const char* channelName,
                                            int32_t attributeId, bool value, kzerr_Status* status) {
    return setAttribute(session, channelName, attributeId, value, status);
}

}  // extern "C"
