#include "kzswitchHX6/init/DriverGlobals.h"

#include "kzSwitchHX6.h"
#include "kzslid/autoclose/CloseFunction.h"

namespace kzswitchhx6 {

namespace {

constexpr int32_t kDeviceNotFound = static_cast<int32_t>(0xBFFA4002u);

// Built at load in this order; none opens anything shared or starts a thread.
kzslid::SystemAPIDeviceInformationRetriever retriever("kz-switch", kDeviceNotFound);
HX6SessionFactory factory;
kzslid::SessionInformationManagerSingleton managerHolder;
miivi::PqlWrapper adapter;
miivi::ErrorAccessor accessor(&adapter);

// Another session of this process that displaces one of ours closes it as close would.
[[maybe_unused]] const bool closeFunctionInstalled = [] {
    kzslid::setCloseFunction(&kzSwitchHX6_close);
    return true;
}();

}  // namespace

kzslid::SystemAPIDeviceInformationRetriever& deviceInformationRetriever() { return retriever; }
HX6SessionFactory& sessionFactory() { return factory; }
kzslid::SessionInformationManagerSingleton& sessionManagerHolder() { return managerHolder; }
miivi::PqlWrapper& translatorAdapter() { return adapter; }
miivi::ErrorAccessor& errorAccessor() { return accessor; }

}  // namespace kzswitchhx6
