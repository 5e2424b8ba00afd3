#pragma once

#include <string>

#include "errors/Status.h"
#include "kzslid/ComPointer.h"
#include "sysapix/SysApiInterfaces.h"

namespace kzslid {

// The retriever's own framework, made on a dedicated thread by the first retrieval of the
// process and kept. A failed start is not kept: the next retrieval starts a new thread, so that
// one transient failure does not fail every later lookup of the process.
void startFrameworkInitThread(const std::wstring& expertName, kzerr::Status& status);

// The framework once its thread has ended (not counted; it lives until the process ends), or
// null with the reason in status.
IpqSysFramework* getFramework(kzerr::Status& status);

// The one matching item among the expert's items that carry the resource name as name or
// alias and whose state (tag 0x1024000) is 1; of two, the one without the marker 0x12000000
// wins. Null when nothing matched (status unchanged) or on failure (status set; an ambiguous
// match is 0x80040375).
ComPointer<IpqSysPropertyBag4> findDeviceBag(const wchar_t* resourceName, kzerr::Status& status);

}  // namespace kzslid
