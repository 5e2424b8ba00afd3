#pragma once

#include <ctime>

#include "sysapix/SysApiInterfaces.h"

namespace sysapix {

// The local calendar fields of a time stamp, rounded to the nearest second (an exact half to
// the even one); false when the time has no such form.
bool localFieldsOf(const pqSysAttrTimestampUTC& stamp, std::tm& local);

// The time stamp of local calendar fields; zero when they name no time after 1970 or none.
pqSysAttrTimestampUTC stampOfLocalFields(std::tm local);

}  // namespace sysapix
