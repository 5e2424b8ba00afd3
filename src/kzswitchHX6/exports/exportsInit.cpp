// Opening and closing driver sessions.

#include <memory>
#include <optional>
#include <string>

#include "errors/ScopedStatus.h"
#include "kzSwitchHX6.h"
#include "kzslid/autoclose/CloseFunction.h"
#include "kzswitchHX6/exports/HostText.h"
#include "kzswitchHX6/frame/ExportFrame.h"
#include "kzswitchHX6/frame/StatusFromCurrentException.h"
#include "kzswitchHX6/init/DriverGlobals.h"
#include "kzswitchHX6/init/InitSession.h"
#include "kzswitchHX6/session/Session.h"
#include "kzxlator/HostLanguage.h"

using kzswitchhx6::Session;

namespace {

// Every init reports a failure with the engine's session-less error information.
template <typename Steps>
ViStatus initFrame(Steps&& steps) {
    return kzswitchhx6::withoutSessionFrame<Session>(steps);
}

// The graphical host's inits: the text of a failure goes into the caller's buffer, rendered from
// the init's own status. The engine's session-less record is neither written nor read: an
// unread record of an earlier call would stand in for this one's (a record is not overwritten),
// and the text has already reached the caller.
template <typename Steps>
ViStatus hostInitFrame(ViInt32 errorBufferSize, ViChar errorDescription[], Steps&& steps) {
    kzerr::ScopedStatus status;
    try {
        steps();
    } catch (...) {
        kzswitchhx6::statusFromCurrentException(status);
        kzswitchhx6::copyHostErrorText(status, errorBufferSize, errorDescription);
    }
    return status.code;
}

int32_t hostLanguage() {
    return static_cast<int32_t>(kzxlator::detectHostLanguage());
}

ViStatus initWithOptions(ViRsrc resourceName, ViBoolean resetDevice, ViConstString optionString,
                         ViSession* vi) {
    return initFrame([&] {
        if (vi != nullptr) {
            *vi = 0;
        }
        const int32_t language = kzswitchhx6::optionStringLanguage(optionString);
        kzswitchhx6::initSession(resourceName, resetDevice, optionString, language, false,
                                 kzswitchhx6::errorAccessor(), vi);
    });
}

// The steps of both InitWithTopology exports.
void initWithTopology(ViRsrc resourceName, ViConstString topology, ViBoolean simulate,
                      ViBoolean resetDevice, ViSession* vi, int32_t language, bool hostFlag) {
    if (vi != nullptr) {
        *vi = 0;
    }
    const std::string options = kzswitchhx6::topologyOptionString(topology, simulate);
    kzswitchhx6::initSession(resourceName, resetDevice, options.c_str(), language, hostFlag,
                             kzswitchhx6::errorAccessor(), vi);
}

// Close's work, with the failure left in status (and with the engine when toEngine): the
// machine-wide record, then the driver
// session (its core sessions close with it), then the engine session, whatever failed before.
// vi's engine lock comes first and the table lock second (the driver's lock order): a thread
// that holds vi's lock through LockSession and opens a session meanwhile is waited for here
// without the table lock held. The table lock then stays held until the engine session is gone,
// so that inits and closes stay serialised across processes.
void closeSession(ViSession vi, kzerr::Status& status, bool toEngine) {
    kzerr::ScopedStatus managerStatus;
    kzslid::SessionInformationManager* manager =
        kzswitchhx6::sessionManagerHolder().get(managerStatus);
    if (managerStatus.code < 0) {
        status.mergeFrom(std::move(managerStatus));
        return;
    }
    // A lock that failed leaves the table alone; either failure is not close's.
    kzerr::ScopedStatus tableStatus;
    std::optional<kzslid::ScopedLock> token;
    const auto removeRecord = [&] {
        token.emplace(*manager, tableStatus);
        manager->removeSessionInformation(*token, vi, tableStatus);
    };

    // A disposal that fails leaves the engine session alive: close must not call that success.
    // An earlier failure stays the one reported.
    struct DisposeAtEnd {
        ViSession vi;
        kzerr::Status& status;
        bool toEngine;
        ~DisposeAtEnd() {
            try {
                miivi::IviWrapper(vi).Dispose(0);
            } catch (...) {
                if (status.code >= 0) {
                    kzswitchhx6::detail::failFor<Session, miivi::PqlWrapper>(VI_NULL, status,
                                                                             toEngine);
                }
            }
        }
    } dispose{vi, status, toEngine};
    kzswitchhx6::lockedFrameInto<Session>(
        status, vi,
        [&] {
            removeRecord();
            miivi::removeSession<Session>(vi);
        },
        toEngine);
    if (!token) {
        // vi's lock could not be had: its record goes all the same.
        removeRecord();
    }
}

}  // namespace

extern "C" {

ViStatus kzSwitchHX6_init(ViRsrc resourceName, ViBoolean, ViBoolean resetDevice, ViSession* vi) {
    return initFrame([&] {
        kzswitchhx6::initSession(resourceName, resetDevice, "", 0, false,
                                 kzswitchhx6::errorAccessor(), vi);
    });
}

ViStatus kzSwitchHX6_InitWithOptions(ViRsrc resourceName, ViBoolean, ViBoolean resetDevice,
                                     ViConstString optionString, ViSession* vi) {
    return initWithOptions(resourceName, resetDevice, optionString, vi);
}

ViStatus kzSwitchHX6_InitWithOptionsForROSK(ViRsrc resourceName, ViBoolean, ViBoolean resetDevice,
                                            ViConstString optionString, ViSession* vi) {
    return initWithOptions(resourceName, resetDevice, optionString, vi);
}

ViStatus kzSwitchHX6_InitWithTopology(ViRsrc resourceName, ViConstString topology,
                                      ViBoolean simulate, ViBoolean resetDevice, ViSession* vi) {
    return initFrame([&] {
        initWithTopology(resourceName, topology, simulate, resetDevice, vi, 0, false);
    });
}

ViStatus GD_kzSwitchHX6_init(ViRsrc resourceName, ViBoolean, ViBoolean resetDevice, ViSession* vi,
                             ViInt32 errorBufferSize, ViChar errorDescription[]) {
    return hostInitFrame(errorBufferSize, errorDescription, [&] {
        kzswitchhx6::initSession(resourceName, resetDevice, "", hostLanguage(), true,
                                 kzswitchhx6::errorAccessor(), vi);
    });
}

ViStatus GD_kzSwitchHX6_InitWithOptions(ViRsrc resourceName, ViBoolean, ViBoolean resetDevice,
                                        ViConstString optionString, ViSession* vi,
                                        ViInt32 errorBufferSize, ViChar errorDescription[]) {
    return hostInitFrame(errorBufferSize, errorDescription, [&] {
        kzswitchhx6::initSession(resourceName, resetDevice, optionString, hostLanguage(), true,
                                 kzswitchhx6::errorAccessor(), vi);
    });
}

ViStatus GD_kzSwitchHX6_InitWithTopology(ViRsrc resourceName, ViConstString topology,
                                         ViBoolean simulate, ViBoolean resetDevice, ViSession* vi,
                                         ViInt32 errorBufferSize, ViChar errorDescription[]) {
    return hostInitFrame(errorBufferSize, errorDescription, [&] {
        initWithTopology(resourceName, topology, simulate, resetDevice, vi, hostLanguage(), true);
    });
}

ViStatus kzSwitchHX6_IviInit(ViRsrc resourceName, ViBoolean, ViBoolean resetDevice, ViSession vi) {
    // The engine session is the class driver's: nothing is recorded or disposed of here.
    return kzswitchhx6::lockedFrame<Session>(vi, [&] {
        kzswitchhx6::initIviSession(resourceName, resetDevice,
                                    std::make_unique<miivi::IviWrapper>(vi), 0, false,
                                    kzswitchhx6::errorAccessor());
    });
}

ViStatus kzSwitchHX6_close(ViSession vi) {
    kzerr::ScopedStatus status;
    closeSession(vi, status, true);
    return status.code;
}

ViStatus kzSwitchHX6_IviClose(ViSession vi) {
    return kzswitchhx6::lockedFrame<Session>(vi, [&] { miivi::removeSession<Session>(vi); });
}

ViStatus GD_kzSwitchHX6_close(ViSession vi, ViInt32 errorBufferSize, ViChar errorDescription[]) {
    // The text comes from close's own status, and the engine keeps no record of it: an unread
    // record would stand in for the next host init's failure.
    kzerr::ScopedStatus status;
    closeSession(vi, status, false);
    if (status.code < 0) {
        kzswitchhx6::copyHostErrorText(status, errorBufferSize, errorDescription);
    }
    return status.code;
}

ViStatus kzSwitchHX6_SetCloseFunctionPointer(ViStatus (*closeFunction)(ViSession vi)) {
    kzslid::setCloseFunction(closeFunction);
    return 0;
}

}  // extern "C"
