// The driver's translators, registered while the library loads and unlinked when it unloads:
// its message scripts first, then the default translator for statuses that name none. Nothing
// refers to these objects, so the unit must be linked whole into the library (it is built as an
// object library for that reason).
#include "errors/ScopedStatus.h"
#include "kzhtl/err/Allocator.h"
#include "kzswitchHX6/DriverComponent.h"
#include "kzxlator/DefaultXlator.h"
#include "kzxlator/Registry.h"
#include "kzxlatorlua/LuaXlator.h"

namespace kzswitchhx6 {
namespace {

// The settings that the message scripts read, around the driver's IVI prefix: the scripts look
// for the driver's explanation files under its name.
constexpr char kSettingsBeforeDriverName[] =
    "{\"kzxlatorlua_xlator\":\"pqlator\",\"kzxlatorlua_settings\":{\"driverName\":\"";
constexpr char kSettingsAfterDriverName[] =
    "\",\"kzSharedErrorsDir\":\"$_kzShared32Dir/errors\","
    "\"MIErrorsDir\":\"$_kzShared32Dir/mierrors\"}}";

// Leaves the text empty when it cannot be built; the Lua translator then refuses to start, and
// the translation falls back to the code alone.
kzhtl::err::String settingsText(kzerr::Status& status) {
    kzhtl::err::String text;
    if (!text.append(kSettingsBeforeDriverName, status) || !text.append(kDriverPrefix, status) ||
        !text.append(kSettingsAfterDriverName, status)) {
        text.clear();
    }
    return text;
}

// The members are built in this order and live as long as the registration that uses them.
class ScriptXlatorRegistration {
public:
    ScriptXlatorRegistration()
        : json_(settingsText(status_)),
          registrar_(kzxlatorlua::kSwitchXlatorName, json_.c_str(), &kzxlatorlua::makeLuaXlator) {}

private:
    kzerr::ScopedStatus status_;
    kzhtl::err::String json_;
    kzxlator::XlatorRegistrar registrar_;
};

const ScriptXlatorRegistration scriptXlator;
const kzxlator::XlatorRegistrar defaultXlator(kzxlator::kDefaultXlatorName,
                                              kzxlator::kDefaultXlatorRegistrationJson,
                                              &kzxlator::makeDefaultXlator);

}  // namespace
}  // namespace kzswitchhx6
