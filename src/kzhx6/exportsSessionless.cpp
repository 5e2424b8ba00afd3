// Operations on a module named by its interface path, without a session. Each call opens the
// module, works through what it builds for itself and closes the module before it returns;
// an error without a caller's status record goes to the process-wide last-error store.
#include "ExportStatus.h"
#include "kzhx6.h"
#include "kzhx6/session/SessionTable.h"
#include "kzhx6/sessionless/SessionlessAttributes.h"
#include "kzhx6/sessionless/SessionlessContext.h"
#include "kzhx6/sessionless/SessionlessOperations.h"

namespace {

// Runs operation(context) on a context of the module, in the export frame.
template <typename Operation>
int32_t onContext(const char* interfacePath, kzerr_Status* status, Operation&& operation) {
    // The context is built inside the frame, so a failure to open the module is reported like any
    // failure of the operation. The context lives only for this lambda, so it is destroyed before
    // framed returns, whether the operation returns or throws.
    return kzhx6::framed(kzhx6::statusOf(status), [&](kzhx6::ErrorHandler&) {
        kzhx6::SessionlessContext context(interfacePath);
        operation(context);
    });
}

// Runs body() in the export frame.
template <typename Body>
int32_t framed(kzerr_Status* status, Body&& body) {
    // Serves operations that take the interface path themselves or need no module, so no context
    // is built here; the error handler is unused.
    return kzhx6::framed(kzhx6::statusOf(status), [&](kzhx6::ErrorHandler&) { body(); });
}

// Typed sessionless reads, where T comes from the value pointer; attributeId is unsigned here,
// unlike in the session exports.
template <typename T>
int32_t readAttribute(const char* interfacePath, const char* channelName, uint32_t attributeId,
                      T* value, kzerr_Status* status) {
    return onContext(interfacePath, status, [&](kzhx6::SessionlessContext& context) {
        // The read runs on the context that onContext built for this one call.
        kzhx6::sessionlessGetAttribute<T>(context, channelName, attributeId, value);
    });
}

}  // namespace

extern "C" {

// Reset and self-test use framed, not onContext: sessionlessReset and sessionlessSelfTest receive
// the interface path itself, so this wrapper builds no context.
KZHX6_API int32_t kzhx6_sessionless_reset(const char* interfacePath, const char* topology,
                                          kzerr_Status* status) {
    return framed(status, [&] { kzhx6::sessionlessReset(interfacePath, topology); });
}

KZHX6_API int32_t kzhx6_sessionless_selfTest(const char* interfacePath, kzerr_Status* status) {
    return framed(status, [&] { kzhx6::sessionlessSelfTest(interfacePath); });
}

// The string read also passes the path straight on instead of using onContext; bufferSize,
// bufferSizeNeeded and buffer keep the export's order.
KZHX6_API int32_t kzhx6_sessionless_getAttributeString(const char* interfacePath,
                                                       const char* channelName,
                                                       uint32_t attributeId, size_t bufferSize,
                                                       size_t* bufferSizeNeeded, char* buffer,
                                                       kzerr_Status* status) {
    return framed(status, [&] {
        kzhx6::sessionlessGetAttributeString(interfacePath, channelName, attributeId, bufferSize,
                                             bufferSizeNeeded, buffer);
    });
}

// Takes no interface path, so there is no module to open; only the export frame wraps the call.
KZHX6_API int32_t kzhx6_sessionless_getDeviceInterfacePaths(size_t bufferSize,
                                                            size_t* bufferSizeNeeded, char* buffer,
                                                            kzerr_Status* status) {
    return framed(status, [&] {
        kzhx6::sessionlessDeviceInterfacePaths(bufferSize, bufferSizeNeeded, buffer);
    });
}

// Soft reset calls softReset on the context's soft-reset part; the lambda captures nothing.
KZHX6_API int32_t kzhx6_sessionless_softReset(const char* interfacePath, kzerr_Status* status) {
    return onContext(interfacePath, status,
                     [](kzhx6::SessionlessContext& context) { context.softReset().softReset(); });
}

KZHX6_API int32_t kzhx6_sessionless_disconnectAll(const char* interfacePath, kzerr_Status* status) {
    return onContext(interfacePath, status, [](kzhx6::SessionlessContext& context) {
        context.channels().disconnectAll();
    });
}

// Only the connectionList pointer is captured. The lambda runs before the export returns, so the
// caller's text is still in place.
KZHX6_API int32_t kzhx6_sessionless_connect(const char* interfacePath, const char* connectionList,
                                            kzerr_Status* status) {
    return onContext(interfacePath, status, [connectionList](kzhx6::SessionlessContext& context) {
        context.channels().connect(connectionList);
    });
}

KZHX6_API int32_t kzhx6_sessionless_disconnect(const char* interfacePath,
                                               const char* connectionList, kzerr_Status* status) {
    return onContext(interfacePath, status, [connectionList](kzhx6::SessionlessContext& context) {
        context.channels().disconnect(connectionList);
    });
}

// Relay counts are uint32_t arrays here, and relayList names the relays whose counts are read or
// written.
KZHX6_API int32_t kzhx6_sessionless_getRelayCounts(const char* interfacePath, const char* relayList,
                                                   uint32_t* relayCounts, kzerr_Status* status) {
    return onContext(interfacePath, status, [&](kzhx6::SessionlessContext& context) {
        context.relayCounts().getRelayCounts(relayList, relayCounts);
    });
}

KZHX6_API int32_t kzhx6_sessionless_setRelayCounts(const char* interfacePath, const char* relayList,
                                                   const uint32_t* relayCounts,
                                                   kzerr_Status* status) {
    return onContext(interfacePath, status, [&](kzhx6::SessionlessContext& context) {
        context.relayCounts().setRelayCounts(relayList, relayCounts);
    });
}

// The topology text comes from a free function that is given the whole context, not from one of
// its parts.
KZHX6_API int32_t kzhx6_sessionless_getCurrentTopology(const char* interfacePath, size_t bufferSize,
                                                       size_t* bufferSizeNeeded, char* buffer,
                                                       kzerr_Status* status) {
    return onContext(interfacePath, status, [&](kzhx6::SessionlessContext& context) {
        kzhx6::sessionlessCurrentTopology(context, bufferSize, bufferSizeNeeded, buffer);
    });
}

// Name lookups take a 64-bit index, passed on unchanged together with the buffer arguments.
KZHX6_API int32_t kzhx6_sessionless_getChannelName(const char* interfacePath, uint64_t index,
                                                   size_t bufferSize, size_t* bufferSizeNeeded,
                                                   char* buffer, kzerr_Status* status) {
    return onContext(interfacePath, status, [&](kzhx6::SessionlessContext& context) {
        context.channels().getChannelName(index, bufferSize, bufferSizeNeeded, buffer);
    });
}

// action is passed to relayControl as the caller's int32_t, with no check in this wrapper.
KZHX6_API int32_t kzhx6_sessionless_relayControl(const char* interfacePath, const char* relayList,
                                                 int32_t action, kzerr_Status* status) {
    return onContext(interfacePath, status, [&](kzhx6::SessionlessContext& context) {
        context.relays().relayControl(relayList, action);
    });
}

KZHX6_API int32_t kzhx6_sessionless_getRelayPosition(const char* interfacePath,
                                                     const char* relayList, int32_t* positions,
                                                     kzerr_Status* status) {
    return onContext(interfacePath, status, [&](kzhx6::SessionlessContext& context) {
        context.relays().getRelayPositions(relayList, positions);
    });
}

// Uses the same buffer arguments as getChannelName, but on the relays part.
KZHX6_API int32_t kzhx6_sessionless_getRelayName(const char* interfacePath, uint64_t index,
                                                 size_t bufferSize, size_t* bufferSizeNeeded,
                                                 char* buffer, kzerr_Status* status) {
    return onContext(interfacePath, status, [&](kzhx6::SessionlessContext& context) {
        context.relays().getRelayName(index, bufferSize, bufferSizeNeeded, buffer);
    });
}

// maximumTimeMs is captured by value; the wait itself runs on the context's relays part.
KZHX6_API int32_t kzhx6_sessionless_waitForSettle(const char* interfacePath, uint32_t maximumTimeMs,
                                                  kzerr_Status* status) {
    return onContext(interfacePath, status, [maximumTimeMs](kzhx6::SessionlessContext& context) {
        context.relays().waitForSettle(maximumTimeMs);
    });
}

// The typed reads below share readAttribute. Strings need buffer arguments, so they go through
// kzhx6_sessionless_getAttributeString instead.
KZHX6_API int32_t kzhx6_sessionless_getAttributeUInt32(const char* interfacePath,
                                                       const char* channelName,
                                                       uint32_t attributeId, uint32_t* value,
                                                       kzerr_Status* status) {
    return readAttribute(interfacePath, channelName, attributeId, value, status);
}

KZHX6_API int32_t kzhx6_sessionless_getAttributeInt32(const char* interfacePath,
                                                      const char* channelName, uint32_t attributeId,
                                                      int32_t* value, kzerr_Status* status) {
    return readAttribute(interfacePath, channelName, attributeId, value, status);
}

KZHX6_API int32_t kzhx6_sessionless_getAttributeDouble(const char* interfacePath,
                                                       const char* channelName,
                                                       uint32_t attributeId, double* value,
                                                       kzerr_Status* status) {
    return readAttribute(interfacePath, channelName, attributeId, value, status);
}

KZHX6_API int32_t kzhx6_sessionless_getAttributeBoolean(const char* interfacePath,
                                                        const char* channelName,
                                                        uint32_t attributeId, bool* value,
                                                        kzerr_Status* status) {
    return readAttribute(interfacePath, channelName, attributeId, value, status);
}

}  // extern "C"
