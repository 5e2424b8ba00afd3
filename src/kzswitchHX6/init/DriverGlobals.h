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
kzslid::SessionInformationManagerSingleton& sessionManagerHolder();
miivi::PqlWrapper& translatorAdapter();
miivi::ErrorAccessor& errorAccessor();

}  // namespace kzswitchhx6
