#include "kzxlator/XlatorErrors.h"

#include "kzvold/StatusCodes.h"

namespace kzxlator {

// Weak, so that a component object linked into a shared library or program replaces it there.
__attribute__((weak)) extern const char kComponentName[] = "kzswitchHX6";

namespace {

kzerr::DebugReport debugReport(int64_t code, SourcePlace place) {
    return {code, nKZVOLDS100::statusCodeName(code), kComponentName, place, "kzxlator_debug"};
}

}  // namespace

void reportError(kzerr::Status& err, int64_t code, SourcePlace place,
                 std::initializer_list<DebugMember> members) {
    kzerr::reportWithDebugObject(err, debugReport(code, place), nullptr, members);
}

void reportErrnoError(kzerr::Status& err, int64_t code, SourcePlace place, int error,
                      std::initializer_list<DebugMember> members) {
    kzerr::reportWithDebugObject(err, debugReport(code, place), &error, members);
}

}  // namespace kzxlator
