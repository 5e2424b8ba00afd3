// Typed attribute access: each export hands the call to the engine, which runs the checks,
// coercion and the driver's callbacks. The driver only supplies the default channel for a
// device-wide switch attribute asked without one.

#include "kzSwitchHX6.h"
#include "kzswitchHX6/frame/ExportFrame.h"
#include "kzswitchHX6/session/Session.h"

using kzswitchhx6::Session;

namespace {

// The engine's flag of a call made directly by the user: checks and coercion as for an
// application, not as for the driver itself.
constexpr ViInt32 kUserCall = 1;

// Runs access(wrapper, channel) in the standard frame with the channel of the get and set rule.
template <typename Access>
ViStatus withAttributeChannel(ViSession vi, ViConstString channelName, ViAttr attributeId,
                              Access&& access) {
    // The inner lambda returns whatever access returns and passes that result to standardFrame.
    // For most exports that is nothing; for the string getter it is the engine's status.
    return kzswitchhx6::standardFrame<Session>(vi, [&](Session& session) {
        // The channel is picked per attribute id inside the frame. A device-wide switch attribute
        // asked for with no channel therefore has the session's default channel before the engine
        // sees the call.
        return access(session.wrapper(), session.attributeChannelName(attributeId, channelName));
    });
}

// Runs access(wrapper) in the standard frame; a channel goes to the engine as it came.
template <typename Access>
ViStatus withEngine(ViSession vi, Access&& access) {
    // This lambda returns nothing, whatever access returns. Here the channel comes from access
    // itself, exactly as the caller passed it.
    return kzswitchhx6::standardFrame<Session>(
        vi, [&](Session& session) { access(session.wrapper()); });
}

}  // namespace

extern "C" {

// The engine writes the value through attributeValue. The lambda does not return the engine call's
// status, so the export returns what standardFrame returns.
ViStatus kzSwitchHX6_GetAttributeViInt32(ViSession vi, ViConstString channelName,
                                         ViAttr attributeId, ViInt32* attributeValue) {
    return withAttributeChannel(
        vi, channelName, attributeId, [&](miivi::IviWrapper& ivi, ViConstString channel) {
            ivi.GetAttributeViInt32(channel, attributeId, kUserCall, attributeValue, 0);
        });
}

ViStatus kzSwitchHX6_GetAttributeViReal64(ViSession vi, ViConstString channelName,
                                          ViAttr attributeId, ViReal64* attributeValue) {
    return withAttributeChannel(
        vi, channelName, attributeId, [&](miivi::IviWrapper& ivi, ViConstString channel) {
            ivi.GetAttributeViReal64(channel, attributeId, kUserCall, attributeValue, 0);
        });
}

// bufferSize and attributeValue go to the engine untouched; the driver neither checks nor trims
// them.
ViStatus kzSwitchHX6_GetAttributeViString(ViSession vi, ViConstString channelName,
                                          ViAttr attributeId, ViInt32 bufferSize,
                                          ViChar attributeValue[]) {
    // The engine's result goes back as it is: a positive one is the needed size.
    return withAttributeChannel(
        vi, channelName, attributeId, [&](miivi::IviWrapper& ivi, ViConstString channel) {
            // Returning here makes the lambda in withAttributeChannel return ViStatus. This is the
            // only export whose engine status is passed up as the result.
            return ivi.GetAttributeViString(channel, attributeId, kUserCall, bufferSize,
                                            attributeValue, 0);
        });
}

// ViSession attributes go through the same attributeChannelName lookup as the other types.
ViStatus kzSwitchHX6_GetAttributeViSession(ViSession vi, ViConstString channelName,
                                           ViAttr attributeId, ViSession* attributeValue) {
    return withAttributeChannel(
        vi, channelName, attributeId, [&](miivi::IviWrapper& ivi, ViConstString channel) {
            ivi.GetAttributeViSession(channel, attributeId, kUserCall, attributeValue, 0);
        });
}

ViStatus kzSwitchHX6_GetAttributeViBoolean(ViSession vi, ViConstString channelName,
                                           ViAttr attributeId, ViBoolean* attributeValue) {
    return withAttributeChannel(
        vi, channelName, attributeId, [&](miivi::IviWrapper& ivi, ViConstString channel) {
            ivi.GetAttributeViBoolean(channel, attributeId, kUserCall, attributeValue, 0);
        });
}

// Setters use the same attributeChannelName lookup, with the same arguments, as the getters.
ViStatus kzSwitchHX6_SetAttributeViInt32(ViSession vi, ViConstString channelName,
                                         ViAttr attributeId, ViInt32 attributeValue) {
    return withAttributeChannel(
        vi, channelName, attributeId, [&](miivi::IviWrapper& ivi, ViConstString channel) {
            ivi.SetAttributeViInt32(channel, attributeId, kUserCall, attributeValue, 0);
        });
}

ViStatus kzSwitchHX6_SetAttributeViReal64(ViSession vi, ViConstString channelName,
                                          ViAttr attributeId, ViReal64 attributeValue) {
    return withAttributeChannel(
        vi, channelName, attributeId, [&](miivi::IviWrapper& ivi, ViConstString channel) {
            ivi.SetAttributeViReal64(channel, attributeId, kUserCall, attributeValue, 0);
        });
}

// attributeValue goes to the engine as the caller's pointer; the driver does not look at the text.
ViStatus kzSwitchHX6_SetAttributeViString(ViSession vi, ViConstString channelName,
                                          ViAttr attributeId, ViConstString attributeValue) {
    return withAttributeChannel(
        vi, channelName, attributeId, [&](miivi::IviWrapper& ivi, ViConstString channel) {
            ivi.SetAttributeViString(channel, attributeId, kUserCall, attributeValue, 0);
        });
}

ViStatus kzSwitchHX6_SetAttributeViSession(ViSession vi, ViConstString channelName,
                                           ViAttr attributeId, ViSession attributeValue) {
    return withAttributeChannel(
        vi, channelName, attributeId, [&](miivi::IviWrapper& ivi, ViConstString channel) {
            ivi.SetAttributeViSession(channel, attributeId, kUserCall, attributeValue, 0);
        });
}

// Booleans take the same route; the engine, not the driver, judges the value.
ViStatus kzSwitchHX6_SetAttributeViBoolean(ViSession vi, ViConstString channelName,
                                           ViAttr attributeId, ViBoolean attributeValue) {
    return withAttributeChannel(
        vi, channelName, attributeId, [&](miivi::IviWrapper& ivi, ViConstString channel) {
            ivi.SetAttributeViBoolean(channel, attributeId, kUserCall, attributeValue, 0);
        });
}

// Checks go through withEngine, so channelName reaches the engine exactly as the caller gave it.
// They get none of the default channel that Get and Set apply. A check of a device-wide switch
// attribute with no channel can therefore name a different channel than a set with the same
// arguments.
ViStatus kzSwitchHX6_CheckAttributeViInt32(ViSession vi, ViConstString channelName,
                                           ViAttr attributeId, ViInt32 attributeValue) {
    return withEngine(vi, [&](miivi::IviWrapper& ivi) {
        ivi.CheckAttributeViInt32(channelName, attributeId, kUserCall, attributeValue, 0);
    });
}

ViStatus kzSwitchHX6_CheckAttributeViReal64(ViSession vi, ViConstString channelName,
                                            ViAttr attributeId, ViReal64 attributeValue) {
    return withEngine(vi, [&](miivi::IviWrapper& ivi) {
        ivi.CheckAttributeViReal64(channelName, attributeId, kUserCall, attributeValue, 0);
    });
}

ViStatus kzSwitchHX6_CheckAttributeViString(ViSession vi, ViConstString channelName,
                                            ViAttr attributeId, ViConstString attributeValue) {
    return withEngine(vi, [&](miivi::IviWrapper& ivi) {
        ivi.CheckAttributeViString(channelName, attributeId, kUserCall, attributeValue, 0);
    });
}

ViStatus kzSwitchHX6_CheckAttributeViSession(ViSession vi, ViConstString channelName,
                                             ViAttr attributeId, ViSession attributeValue) {
    return withEngine(vi, [&](miivi::IviWrapper& ivi) {
        ivi.CheckAttributeViSession(channelName, attributeId, kUserCall, attributeValue, 0);
    });
}

ViStatus kzSwitchHX6_CheckAttributeViBoolean(ViSession vi, ViConstString channelName,
                                             ViAttr attributeId, ViBoolean attributeValue) {
    return withEngine(vi, [&](miivi::IviWrapper& ivi) {
        ivi.CheckAttributeViBoolean(channelName, attributeId, kUserCall, attributeValue, 0);
    });
}

// Takes no channel or attribute id, so the lambda captures nothing and goes through withEngine.
ViStatus kzSwitchHX6_InvalidateAllAttributes(ViSession vi) {
    return withEngine(vi, [](miivi::IviWrapper& ivi) { ivi.InvalidateAllAttributes(0); });
}

}  // extern "C"
