#pragma once

#include <cstdint>
#include <initializer_list>
#include <new>

#include "errors/DebugMembers.h"
#include "errors/Exception.h"
#include "errors/Status.h"
#include "kzvold/StatusCodes.h"

namespace kzxlator {

// Component named by every error that the translator raises itself: "kzswitchHX6", the driver's,
// unless the shared library that links the translator names its own (the plug-in's component
// object names "kzswitch_sae"), so that a failure logged by the plug-in names the plug-in.
extern const char kComponentName[];

// The source line that raises an error.
using SourcePlace = kzerr::SourcePlace;

#define KZXLATOR_HERE (::kzxlator::SourcePlace{__FILE__, __LINE__})

// One member of the "kzxlator_debug" object of an error: a text or a number.
using DebugMember = kzerr::DebugMember;

// Sets the platform code at place, with the code's constant name and the component; when the
// code is taken, adds the members in order to the object "kzxlator_debug" (none: no object).
void reportError(kzerr::Status& err, int64_t code, SourcePlace place,
                 std::initializer_list<DebugMember> members);

// The same with the member "internal_error" for the errno value `error` before "kzxlator_debug".
void reportErrnoError(kzerr::Status& err, int64_t code, SourcePlace place, int error,
                      std::initializer_list<DebugMember> members);

// Runs body, turning what it throws into err: the translator reports every failure in its
// status record and never throws to its caller. A shortage of memory is -52000, a thrown status
// keeps its code and details, anything else (a translator's own fault) is -52003.
template <typename Body>
void reportingFailures(kzerr::Status& err, SourcePlace place, Body&& body) {
    try {
        body();
    } catch (const std::bad_alloc&) {
        reportError(err, nKZVOLDS100::kzvolderr_memoryFull, place, {});
    } catch (const kzerr::Exception& thrown) {
        err.merge(thrown.status());
    } catch (...) {
        reportError(err, nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly, place, {});
    }
}

}  // namespace kzxlator
