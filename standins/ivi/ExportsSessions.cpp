// Engine sessions: creation from an option string, disposal, the session lock, simulation,
// the default setup and logical names.
#include "Exports.h"

#include <mutex>

#include "EngineCall.h"
#include "LogicalNames.h"
#include "OptionString.h"
#include "Session.h"
#include "Texts.h"

using namespace ivistandin;

namespace {

// Records the caller's flag, or -1 when no flag pointer is given, so the two cases stay apart in
// the record.
void describeLockFlag(Call& call, const ViBoolean* callerHasLock) {
    call.flags = callerHasLock != nullptr ? *callerHasLock : -1;
}

// Takes (take) or gives back one level of vi's session lock. Every driver call makes two of
// these: while nothing is logged and nothing injected, they run without a call record.
ViStatus lockCall(const char* function, ViSession vi, ViBoolean* callerHasLock, bool take) {
    const auto work = [&] {
        // No reference taken: nothing else is looked up before the work ends.
        Session* const session = findSessionUntilNextLookup(vi);
        if (session == nullptr) {
            return IVISTANDIN_ERROR_INVALID_SESSION;
        }
        const ViBoolean held = take ? VI_TRUE : VI_FALSE;
        // When the flag already shows the wanted state, nothing changes: taking with VI_TRUE or
        // giving back with VI_FALSE succeeds without touching the lock.
        if (callerHasLock != nullptr && *callerHasLock == held) {
            return VI_SUCCESS;
        }
        const ViStatus status = take ? session->lock() : session->unlock();
        // The flag is updated only after the lock call succeeds, so a failure leaves it as it was.
        // Without a flag pointer, every call changes one level.
        if (status == VI_SUCCESS && callerHasLock != nullptr) {
            *callerHasLock = held;
        }
        return status;
    };
    if (!callLogging() && armedInjections.load(std::memory_order_acquire) == 0) {
        return hookCall(work);
    }
    return engineCall(
        function, vi, [&](Call& call) { describeLockFlag(call, callerHasLock); },
        [&](Call&) { return work(); });
}

}  // namespace

ViStatus Ivi_SpecificDriverNew(ViConstString driverPrefix, ViConstString optionString,
                               ViSession* newVi) {
    return engineCall(
        "Ivi_SpecificDriverNew", VI_NULL,
        [&](Call& call) {
            call.setValue(driverPrefix);
            call.optionString = textOf(optionString);
        },
        [&](Call& call) {
            // *newVi is set to VI_NULL first, so a failing call leaves no stale handle behind.
            if (newVi != nullptr) {
                *newVi = VI_NULL;
            }
            if (driverPrefix == nullptr || newVi == nullptr) {
                return IVISTANDIN_ERROR_NULL_POINTER;
            }
            Options options;
            // A parse error returns before any session exists, so nothing needs undoing.
            const ViStatus parsed = parseOptionString(textOf(optionString), options);
            if (parsed != VI_SUCCESS) {
                return parsed;
            }
            // The session starts from the inherent attributes, with simulate and driver setup
            // taken from the options. swap installs the whole set at once under the data mutex.
            auto attributes = inherentAttributes();
            attributes.at(IVI_ATTR_SIMULATE).boolean = options.simulate ? VI_TRUE : VI_FALSE;
            attributes.at(IVI_ATTR_DRIVER_SETUP).string = options.driverSetup;
            const SessionPtr session = createSession();
            {
                std::lock_guard<std::mutex> hold(session->data());
                session->attributes.swap(attributes);
            }
            *newVi = session->handle();
            // The new handle also goes into the record, since the call began with VI_NULL.
            call.vi = *newVi;
            return VI_SUCCESS;
        });
}

ViStatus Ivi_Dispose(ViSession vi) {
    return engineCall(
        "Ivi_Dispose", vi, [](Call&) {},
        [&](Call&) { return disposeSession(vi) ? VI_SUCCESS : IVISTANDIN_ERROR_INVALID_SESSION; });
}

ViStatus Ivi_LockSession(ViSession vi, ViBoolean* callerHasLock) {
    return lockCall("Ivi_LockSession", vi, callerHasLock, true);
}

ViStatus Ivi_UnlockSession(ViSession vi, ViBoolean* callerHasLock) {
    return lockCall("Ivi_UnlockSession", vi, callerHasLock, false);
}

// An unknown session, a missing simulate attribute or one of another type all yield VI_FALSE; the
// work itself reports success.
ViBoolean Ivi_Simulating(ViSession vi) {
    ViBoolean simulating = VI_FALSE;
    engineCall(
        "Ivi_Simulating", vi, [](Call&) {},
        [&](Call& call) {
            if (const SessionPtr session = findSession(vi)) {
                std::lock_guard<std::mutex> hold(session->data());
                const auto found = session->attributes.find(IVI_ATTR_SIMULATE);
                if (found != session->attributes.end() &&
                    found->second.type == ValueType::boolean) {
                    simulating = found->second.boolean;
                }
            }
            call.setNumber(static_cast<long long>(simulating));
            return VI_SUCCESS;
        });
    return simulating;
}

ViStatus Ivi_ApplyDefaultSetup(ViSession vi) {
    return engineCall(
        "Ivi_ApplyDefaultSetup", vi, [](Call&) {},
        [&](Call&) {
            const SessionPtr session = findSession(vi);
            // No setup is applied: this only checks that the session exists and that its lock can
            // be taken.
            return session ? SessionLock(*session).status() : IVISTANDIN_ERROR_INVALID_SESSION;
        });
}

ViStatus Ivi_GetInfoFromResourceName(ViConstString resourceName, ViConstString optionString,
                                     ViChar newResourceName[], ViChar newOptionString[],
                                     ViBoolean* isLogicalName) {
    return engineCall(
        "Ivi_GetInfoFromResourceName", VI_NULL,
        [&](Call& call) {
            call.setValue(resourceName);
            call.optionString = textOf(optionString);
        },
        [&](Call&) {
            if (resourceName == nullptr || newResourceName == nullptr ||
                newOptionString == nullptr || isLogicalName == nullptr) {
                return IVISTANDIN_ERROR_NULL_POINTER;
            }
            std::string resource = resourceName;
            std::string options = textOf(optionString);
            *isLogicalName = VI_FALSE;
            if (const auto logical = findLogicalName(resourceName)) {
                resource = logical->resourceName;
                if (!logical->optionString.empty()) {
                    // The logical name's options come first, joined by a comma. For example,
                    // logical Simulate=1 with caller Cache=0 gives Simulate=1,Cache=0.
                    options = options.empty() ? logical->optionString
                                              : logical->optionString + "," + options;
                }
                *isLogicalName = VI_TRUE;
            }
            // Both outputs are copied with IVI_RESOURCE_BUFFER_SIZE as their limit, so the
            // caller's arrays must be at least that long.
            copyCut(resource, newResourceName, IVI_RESOURCE_BUFFER_SIZE);
            copyCut(options, newOptionString, IVI_RESOURCE_BUFFER_SIZE);
            return VI_SUCCESS;
        });
}
