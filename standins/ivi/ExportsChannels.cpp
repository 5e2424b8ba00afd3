// The channel table of a session and the names it hands out.
#include "Exports.h"

#include <mutex>

#include "EngineCall.h"
#include "Session.h"

using namespace ivistandin;

namespace {

// The id of the channel count attribute, refreshed after each successful build when the session
// has that attribute.
constexpr ViAttr kChannelCountAttribute = 1050203;

// Runs find(table) under the session lock and stores the name it gives; failure answers
// missing when it gives none.
template <typename Find>
ViStatus lookUpName(ViSession vi, ViConstString* out, ViStatus missing, Call& call, Find find) {
    // The checks run in this order: session, null output, session lock. The pointer returned by
    // find is handed to the caller as is, not copied.
    const SessionPtr session = findSession(vi);
    if (!session) {
        return IVISTANDIN_ERROR_INVALID_SESSION;
    }
    if (out == nullptr) {
        return IVISTANDIN_ERROR_NULL_POINTER;
    }
    const SessionLock lock(*session);
    if (lock.status() != VI_SUCCESS) {
        return lock.status();
    }
    std::lock_guard<std::mutex> hold(session->data());
    const char* name = find(session->channels);
    if (name == nullptr) {
        return missing;
    }
    *out = name;
    call.setValue(name);
    return VI_SUCCESS;
}

}  // namespace

// allowUnlistedChannels is recorded through Call::flags and turned into a bool for build, so any
// nonzero value allows unlisted channels.
ViStatus Ivi_BuildChannelTable(ViSession vi, ViConstString channelList,
                               ViBoolean allowUnlistedChannels, ViAddr /*reserved*/) {
    return engineCall(
        "Ivi_BuildChannelTable", vi,
        [&](Call& call) {
            call.setValue(channelList);
            call.flags = allowUnlistedChannels;
        },
        [&](Call&) {
            const SessionPtr session = findSession(vi);
            if (!session) {
                return IVISTANDIN_ERROR_INVALID_SESSION;
            }
            if (channelList == nullptr) {
                return IVISTANDIN_ERROR_NULL_POINTER;
            }
            const SessionLock lock(*session);
            if (lock.status() != VI_SUCCESS) {
                return lock.status();
            }
            std::lock_guard<std::mutex> hold(session->data());
            // The table is rebuilt under the data mutex. A failed build leaves the channel count
            // attribute as it was.
            const ViStatus built =
                session->channels.build(channelList, allowUnlistedChannels != VI_FALSE);
            // The engine keeps IVI_ATTR_CHANNEL_COUNT in step with the table.
            const auto channelCount = session->attributes.find(kChannelCountAttribute);
            if (built == VI_SUCCESS && channelCount != session->attributes.end()) {
                channelCount->second.int32 = session->channels.count();
            }
            return built;
        });
}

ViStatus Ivi_CoerceChannelName(ViSession vi, ViConstString channelName,
                               ViConstString* coercedChannelName) {
    return engineCall(
        "Ivi_CoerceChannelName", vi, [&](Call& call) { call.setChannel(channelName); },
        [&](Call& call) {
            // channelName is checked before lookUpName, so a null name answers NULL_POINTER even
            // for an invalid session.
            if (channelName == nullptr) {
                return IVISTANDIN_ERROR_NULL_POINTER;
            }
            return lookUpName(vi, coercedChannelName, IVISTANDIN_ERROR_UNKNOWN_CHANNEL, call,
                              [&](ChannelTable& table) { return table.coerce(channelName); });
        });
}

// index is recorded in the attributeId field. A null from nth answers BAD_PARAMETER rather than
// UNKNOWN_CHANNEL.
ViStatus Ivi_GetNthChannelString(ViSession vi, ViInt32 index, ViConstString* channelName) {
    return engineCall(
        "Ivi_GetNthChannelString", vi, [&](Call& call) { call.attributeId = index; },
        [&](Call& call) {
            return lookUpName(vi, channelName, IVISTANDIN_ERROR_BAD_PARAMETER, call,
                              [&](ChannelTable& table) { return table.nth(index); });
        });
}

ViStatus Ivi_GetUserChannelName(ViSession vi, ViConstString channelName,
                                ViConstString* userChannelName) {
    return engineCall(
        "Ivi_GetUserChannelName", vi, [&](Call& call) { call.setChannel(channelName); },
        [&](Call& call) {
            if (channelName == nullptr) {
                return IVISTANDIN_ERROR_NULL_POINTER;
            }
            // A null from userName answers UNKNOWN_CHANNEL, as coercion does.
            return lookUpName(vi, userChannelName, IVISTANDIN_ERROR_UNKNOWN_CHANNEL, call,
                              [&](ChannelTable& table) { return table.userName(channelName); });
        });
}
