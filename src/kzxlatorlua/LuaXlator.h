#pragma once

#include "errors/Status.h"
#include "kzxlator/Xlator.h"

// The translator whose descriptions come from message scripts run in a Lua state of its own.
namespace kzxlatorlua {

// The driver's translator and its registration: the script module "pqlator" with the driver's
// name and explanation-file directories; no script directories, so nothing is read from disk
// but explanation files.
inline constexpr char kSwitchXlatorName[] = "pqlator_kzSwitch";
inline constexpr char kSwitchXlatorRegistrationJson[] =
    "{\"kzxlatorlua_xlator\":\"pqlator\",\"kzxlatorlua_settings\":{\"driverName\":\"kzSwitch\","
    "\"kzSharedErrorsDir\":\"$_kzShared32Dir/errors\","
    "\"MIErrorsDir\":\"$_kzShared32Dir/mierrors\"}}";

// The factory of a registration. The registration JSON names the script module that translates
// ("kzxlatorlua_xlator"), the settings the scripts read ("kzxlatorlua_settings") and optionally
// ';'-separated script directories ("kzxlatorlua_path"). Builds a fresh Lua state with its
// libraries and the embedded scripts; null with -52000 or -52003 in err when that fails, and
// null at once when err already holds an error. The record's destroy closes the state.
kzxlator::xlator* makeLuaXlator(const char* name, const char* registrationJson, kzerr::Status& err);

}  // namespace kzxlatorlua
