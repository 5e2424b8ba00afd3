/*
 * Forwards an errno-based error to the shared reporter, pairing the code with its constant name,
 * the driver component, the place and the "kzsysq_debug" object.
 */
#include "kzslid/DriverErrors.h"

#include "kzvold/StatusCodes.h"

namespace kzsysq {

void reportErrnoError(kzerr::Status& status, int64_t code, SourcePlace place, int error,
                      std::initializer_list<DebugMember> members) {
    kzerr::reportWithDebugObject(status,
                                 {code, nKZVOLDS100::statusCodeName(code), kDriverComponentName,
                                  place, "kzsysq_debug"},
                                 &error, members);
}

}  // namespace kzsysq
