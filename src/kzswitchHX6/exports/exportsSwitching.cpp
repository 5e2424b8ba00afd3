// Switching, paths, debouncing and single relays.

#include <cstdint>
#include <string>

#include "kzSwitchHX6.h"
#include "kzswitchHX6/channels/ChannelLists.h"
#include "kzswitchHX6/frame/ExportFrame.h"
#include "kzsstutf8/MbsToUtf8.h"
#include "kzswitchHX6/session/Session.h"

using kzswitchhx6::Session;

extern "C" {

// A single pair of channels goes through Session, whereas the multiple form goes straight to the
// sessioned wrapper.
ViStatus kzSwitchHX6_Connect(ViSession vi, ViConstString channel1, ViConstString channel2) {
    return kzswitchhx6::standardFrame<Session>(
        vi, [&](Session& session) { session.connect(channel1, channel2); });
}

// The caller's list is first normalised against the session's wrapper.
ViStatus kzSwitchHX6_ConnectMultiple(ViSession vi, ViConstString connectionList) {
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        const std::string list = kzswitchhx6::normalizePathList(session.wrapper(), connectionList);
        // The normalised string lives until the lambda ends, so c_str() stays valid for the whole
        // call.
        session.getSessionedWrapper()->connect(list.c_str());
    });
}

ViStatus kzSwitchHX6_Disconnect(ViSession vi, ViConstString channel1, ViConstString channel2) {
    return kzswitchhx6::standardFrame<Session>(
        vi, [&](Session& session) { session.disconnect(channel1, channel2); });
}

ViStatus kzSwitchHX6_DisconnectMultiple(ViSession vi, ViConstString disconnectionList) {
    // Unlike connecting, the caller's list (NULL too) is the core library's to judge.
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        session.getSessionedWrapper()->disconnect(disconnectionList);
    });
}

// Every connection is dropped in one call to the sessioned wrapper.
ViStatus kzSwitchHX6_Disable(ViSession vi) {
    return kzswitchhx6::standardFrame<Session>(
        vi, [](Session& session) { session.getSessionedWrapper()->disconnectAll(); });
}

ViStatus kzSwitchHX6_DisconnectAll(ViSession vi) {
    // This delegates to the exported Disable, so the two behave the same and share one frame.
    return kzSwitchHX6_Disable(vi);
}

ViStatus kzSwitchHX6_GetPath(ViSession vi, ViConstString channel1, ViConstString channel2,
                             ViInt32 bufferSize, ViChar pathList[]) {
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        // The lambda returns the session's status, so buffer-size results from getPath reach the
        // caller.
        return session.getPath(channel1, channel2, bufferSize, pathList);
    });
}

// SetPath normalises its list with the same helper as ConnectMultiple before handing it to the
// sessioned wrapper.
ViStatus kzSwitchHX6_SetPath(ViSession vi, ViConstString pathList) {
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        const std::string list = kzswitchhx6::normalizePathList(session.wrapper(), pathList);
        session.getSessionedWrapper()->setPath(list.c_str());
    });
}

ViStatus kzSwitchHX6_CanConnect(ViSession vi, ViConstString channel1, ViConstString channel2,
                                ViInt32* pathCapability) {
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        session.canConnect(channel1, channel2, pathCapability);
    });
}

ViStatus kzSwitchHX6_IsDebounced(ViSession vi, ViBoolean* isDebounced) {
    return kzswitchhx6::standardFrame<Session>(
        vi, [&](Session& session) { session.isDebounced(isDebounced); });
}

ViStatus kzSwitchHX6_WaitForDebounce(ViSession vi, ViInt32 maximumTimeMs) {
    // A negative time keeps its bits: -1 is the longest wait there is.
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        // For example, -2 becomes 4294967294 ms, which is far beyond any realistic wait.
        session.getSessionedWrapper()->waitForSettle(static_cast<uint32_t>(maximumTimeMs));
    });
}

ViStatus kzSwitchHX6_GetChannelName(ViSession vi, ViInt32 index, ViInt32 bufferSize,
                                    ViChar channelName[]) {
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        // The index stays signed, and its range is judged by the session.
        return session.getChannelName(index, bufferSize, channelName);
    });
}

ViStatus kzSwitchHX6_GetRelayName(ViSession vi, ViInt32 index, ViInt32 relayNameBufferSize,
                                  ViChar relayNameBuffer[]) {
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        return session.getRelayName(index, relayNameBufferSize, relayNameBuffer);
    });
}

ViStatus kzSwitchHX6_GetRelayCount(ViSession vi, ViConstString relayName, ViInt32* relayCount) {
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        // The caller's text is converted to UTF-8 before the session sees it, and the string
        // outlives the call that uses c_str().
        const std::string name = kzswitchhx6::callerTextToUtf8(relayName);
        session.getRelayCount(name.c_str(), relayCount);
    });
}

ViStatus kzSwitchHX6_GetRelayPosition(ViSession vi, ViConstString relayName,
                                      ViInt32* relayPosition) {
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        const std::string name = kzswitchhx6::callerTextToUtf8(relayName);
        // The relay position is looked up through Session by the same converted name, as in
        // GetRelayCount.
        session.getRelayPosition(name.c_str(), relayPosition);
    });
}

ViStatus kzSwitchHX6_RelayControl(ViSession vi, ViConstString relayName, ViInt32 relayAction) {
    // Here a list of relays is welcome: every one of them is driven.
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        const std::string names = kzswitchhx6::callerTextToUtf8(relayName);
        // Unlike the count and position queries, this hands the converted names straight to the
        // sessioned wrapper.
        session.getSessionedWrapper()->relayControl(names.c_str(), relayAction);
    });
}

}  // extern "C"
