#include "kzxlator/XlatorErrors.h"

#include "kzvold/StatusCodes.h"

namespace kzxlator {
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
