#pragma once

#include "kzslid/deviceFinder/SystemAPIDeviceInformationRetriever.h"
#include "kzslid/session/SessionInformationManagerSingleton.h"
#include "kzswitchHX6/session/HX6SessionFactory.h"
#include "miivi/error/ErrorAccessor.h"
#include "miivi/error/PqlWrapper.h"

namespace kzswitchhx6 {

// The driver's process-wide objects, built when the library is loaded and kept to its end.
kzslid::SystemAPIDeviceInformationRetriever& deviceInformationRetriever();
HX6SessionFactory& sessionFactory();
// The manager's lock is the machine-wide table lock. The driver's lock order, in every thread:
//   1. an engine session lock (an export's, close's or one that the caller holds through
//      LockSession) comes before
//   2. the table lock, which comes before
//   3. the auto-close manager's lock, the segment locks and the session registry's lock.
// So no thread waits for an engine session lock while it holds the table lock: init takes the
// table lock without an engine lock of another session, and its coexistence policy releases the
// table lock before it closes an older session (whose close waits for that session's engine
// lock and then takes the table lock again).
kzslid::SessionInformationManagerSingleton& sessionManagerHolder();
miivi::PqlWrapper& translatorAdapter();
miivi::ErrorAccessor& errorAccessor();

}  // namespace kzswitchhx6
