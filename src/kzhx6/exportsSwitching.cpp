// Switching and relay operations of an open session. Each export is a thin, framed call into the
// switch core, which takes the device-wide switch-state lock itself.
#include "SessionExport.h"
#include "kzhx6.h"

extern "C" {

// Every export has the same form: the session handle and status go to onSessionParts, and its
// int32_t result is the export's result. The lambda captures the arguments by reference, which
// holds only while the lambda runs before onSessionParts returns.
KZHX6_API int32_t kzhx6_getRelayCounts(uint64_t session, const char* relayList,
                                       uint32_t* relayCounts, kzerr_Status* status) {
    return kzhx6::onSessionParts(session, status, [&](kzhx6::SessionParts& parts) {
        // Relay counts are read and written through relayCounts(). This is a different part from
        // the relays() used for control, names, positions and settling.
        parts.relayCounts().getRelayCounts(relayList, relayCounts);
    });
}

KZHX6_API int32_t kzhx6_setRelayCounts(uint64_t session, const char* relayList,
                                       const uint32_t* relayCounts, kzerr_Status* status) {
    return kzhx6::onSessionParts(session, status, [&](kzhx6::SessionParts& parts) {
        parts.relayCounts().setRelayCounts(relayList, relayCounts);
    });
}

KZHX6_API int32_t kzhx6_relayControl(uint64_t session, const char* relayList, int32_t action,
                                     kzerr_Status* status) {
    return kzhx6::onSessionParts(session, status, [&](kzhx6::SessionParts& parts) {
        // action passes as a raw int32_t, and this export checks no range for it.
        parts.relays().relayControl(relayList, action);
    });
}

KZHX6_API int32_t kzhx6_getRelayName(uint64_t session, uint64_t index, size_t bufferSize,
                                     size_t* bufferSizeNeeded, char* buffer, kzerr_Status* status) {
    return kzhx6::onSessionParts(session, status, [&](kzhx6::SessionParts& parts) {
        // The size pair and buffer pass through untouched, so the buffer convention is
        // getRelayName's. getChannelName and getPath take the same three arguments.
        parts.relays().getRelayName(index, bufferSize, bufferSizeNeeded, buffer);
    });
}

KZHX6_API int32_t kzhx6_getRelayPositions(uint64_t session, const char* relayList,
                                          int32_t* positions, kzerr_Status* status) {
    return kzhx6::onSessionParts(session, status, [&](kzhx6::SessionParts& parts) {
        parts.relays().getRelayPositions(relayList, positions);
    });
}

KZHX6_API int32_t kzhx6_connect(uint64_t session, const char* connectionList,
                                kzerr_Status* status) {
    return kzhx6::onSessionParts(session, status, [&](kzhx6::SessionParts& parts) {
        // Connections, disconnections, path queries and setPath all go to channels().
        parts.channels().connect(connectionList);
    });
}

KZHX6_API int32_t kzhx6_disconnect(uint64_t session, const char* connectionList,
                                   kzerr_Status* status) {
    return kzhx6::onSessionParts(session, status, [&](kzhx6::SessionParts& parts) {
        parts.channels().disconnect(connectionList);
    });
}

KZHX6_API int32_t kzhx6_disconnectAll(uint64_t session, kzerr_Status* status) {
    // The lambda needs nothing from the call but the session's parts, so it captures nothing.
    return kzhx6::onSessionParts(
        session, status, [](kzhx6::SessionParts& parts) { parts.channels().disconnectAll(); });
}

KZHX6_API int32_t kzhx6_getChannelName(uint64_t session, uint64_t index, size_t bufferSize,
                                       size_t* bufferSizeNeeded, char* buffer,
                                       kzerr_Status* status) {
    return kzhx6::onSessionParts(session, status, [&](kzhx6::SessionParts& parts) {
        parts.channels().getChannelName(index, bufferSize, bufferSizeNeeded, buffer);
    });
}

KZHX6_API int32_t kzhx6_canConnect(uint64_t session, const char* channel1, const char* channel2,
                                   int32_t* pathStatus, kzerr_Status* status) {
    return kzhx6::onSessionParts(session, status, [&](kzhx6::SessionParts& parts) {
        // canConnect fills pathStatus; this export neither reads nor checks it.
        parts.channels().canConnect(channel1, channel2, pathStatus);
    });
}

KZHX6_API int32_t kzhx6_waitForSettle(uint64_t session, uint32_t maximumTimeMs,
                                      kzerr_Status* status) {
    return kzhx6::onSessionParts(session, status, [&](kzhx6::SessionParts& parts) {
        // maximumTimeMs reaches waitForSettle unconverted.
        parts.relays().waitForSettle(maximumTimeMs);
    });
}

KZHX6_API int32_t kzhx6_getPath(uint64_t session, const char* channel1, const char* channel2,
                                size_t bufferSize, size_t* bufferSizeNeeded, char* buffer,
                                kzerr_Status* status) {
    return kzhx6::onSessionParts(session, status, [&](kzhx6::SessionParts& parts) {
        // The two channels and the buffer trio reach getPath as given.
        parts.channels().getPath(channel1, channel2, bufferSize, bufferSizeNeeded, buffer);
    });
}

KZHX6_API int32_t kzhx6_setPath(uint64_t session, const char* pathList, kzerr_Status* status) {
    // Nothing comes back but status and the return value.
    return kzhx6::onSessionParts(
        session, status, [&](kzhx6::SessionParts& parts) { parts.channels().setPath(pathList); });
}

}  // extern "C"
